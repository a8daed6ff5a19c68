; tallyfox: type=2702 total=4 code=2 comment=4 mixed=2 blank=0
G1 X10 Y10 ; move
G0 Z5 (lift)
(a comment)
