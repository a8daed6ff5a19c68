(* tallyfox: type=1027 total=4 code=2 comment=3 mixed=1 blank=0 *)
module Hello
let main = print_string "a \"b\"" // greet
(* block *)
