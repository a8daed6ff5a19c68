(* tallyfox: type=1003 total=6 code=3 comment=4 mixed=1 blank=0 *)
fun greet name = print ("Hello, " ^ name ^ " (* not *)\n")
(* Block
   comment *)
val _ = greet "SML" (* run *)
val q = "say \"hi\""
