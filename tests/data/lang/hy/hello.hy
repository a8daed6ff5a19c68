; tallyfox: type=526 total=2 code=1 comment=2 mixed=1 blank=0
(print "a \"b\"") ; greet
