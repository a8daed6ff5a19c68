(* tallyfox: type=1014 total=7 code=4 comment=4 mixed=1 blank=0 *)
theory Demo imports Main begin
(* Block
   comment *)
lemma "True" by simp (* trivial *)
text "not (* a comment *)"
end
