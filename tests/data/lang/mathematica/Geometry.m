(* tallyfox: type=1105 total=8 code=6 comment=2 mixed=0 blank=0 *)
BeginPackage["Geometry`"]
Area::usage = "Area[r] is the area of a circle.";
Begin["`Private`"]
(* the formula *)
Area[r_] := Pi r^2
End[]
EndPackage[]
