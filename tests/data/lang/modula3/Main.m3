(* tallyfox: type=1407 total=6 code=5 comment=2 mixed=1 blank=0 *)
MODULE Main;
IMPORT IO;
BEGIN IO.Put("a \"(* b *)\"\n") (* greet *)
  c := 'x';
END Main.
