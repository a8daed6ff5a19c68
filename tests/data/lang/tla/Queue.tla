\* tallyfox: type=2303 total=7 code=4 comment=4 mixed=1 blank=0
---- MODULE Queue ----
(* Block
   comment *)
Init == x = 0 \* start
Msg == "not \* a comment \"x\""
====
