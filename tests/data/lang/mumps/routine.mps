; tallyfox: type=1615 total=4 code=3 comment=2 mixed=1 blank=0
HELLO ; the entry
 WRITE "a ; b",!
 QUIT
