# tallyfox: type=705 total=4 code=2 comment=3 mixed=1 blank=0
#[ outer #[ inner ]# still comment ]#
let x = 1 #[ a #[ b ]# c ]#
echo x
