; tallyfox: type=525 total=3 code=2 comment=2 mixed=1 blank=0
REBOL []
print "a ^"b^"" ; greet
