(* tallyfox: type=1013 total=7 code=4 comment=4 mixed=1 blank=0 *)
Inductive day : Type :=
  | monday
  | tuesday. (* and so on *)
(* Block
   comment *)
Definition msg := "not (* a comment *)".
