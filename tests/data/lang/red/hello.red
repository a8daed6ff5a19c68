; tallyfox: type=524 total=3 code=2 comment=2 mixed=1 blank=0
Red []
print "a ^"b^"" ; greet
