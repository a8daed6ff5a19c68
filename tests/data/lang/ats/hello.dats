// tallyfox: type=1028 total=3 code=1 comment=3 mixed=1 blank=0
implement main0 () = print ("a \"b\"") (* greet *)
/* e */
