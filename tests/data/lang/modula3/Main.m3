(* tallyfox: type=1407 total=7 code=5 comment=3 mixed=1 blank=0 *)
MODULE Main;
IMPORT IO;
BEGIN IO.Put("a \"(* b *)\"\n") (* greet *)
  c := 'x';
END Main.
(* outer (* inner *) still comment *)
