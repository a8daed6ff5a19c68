// tallyfox: type=2309 total=5 code=2 comment=4 mixed=1 blank=0
-- also
sig A {} // a
fact { "x" }
/* e */
