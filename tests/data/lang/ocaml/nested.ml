(* tallyfox: type=1002 total=4 code=2 comment=3 mixed=1 blank=0 *)
(* outer (* inner *) still comment *)
let x = 1 (* a (* b *) c *)
let () = print_int x
