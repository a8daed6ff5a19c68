* tallyfox: type=2208 total=8 code=6 comment=3 mixed=1 blank=0
* RC low-pass filter
.param rval=1k
V1 in 0 AC 1
R1 in out {rval} ; series
C1 out 0 1u
.ac dec 10 1 100k
.end
