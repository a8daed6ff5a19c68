(* tallyfox: type=1105 total=7 code=4 comment=4 mixed=1 blank=0 *)
BeginPackage["Demo`"]
(* Block
   comment *)
greet[name_] := "Hello, " <> name <> " (* not *) \"x\""
square[x_] := x^2 (* square *)
EndPackage[]
