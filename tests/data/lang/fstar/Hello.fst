(* tallyfox: type=1027 total=5 code=2 comment=4 mixed=1 blank=0 *)
module Hello
let main = print_string "a \"b\"" // greet
(* block *)
(* outer (* inner *) still comment *)
