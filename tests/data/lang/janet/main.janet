# tallyfox: type=519 total=3 code=2 comment=2 mixed=1 blank=0
(print "a \"b\"") # greet
(def s `long # string`)
