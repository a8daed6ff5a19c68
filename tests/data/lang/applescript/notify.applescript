-- tallyfox: type=610 total=7 code=3 comment=5 mixed=1 blank=0
(* Shows a notification
   when run. *)
set msg to "Done -- all (* files *)"
display notification msg -- show it
# a hash comment
set q to "say \"hi\""
