// tallyfox: type=2802 total=4 code=2 comment=3 mixed=1 blank=0
start = a:"x\"y" { return a; } // rule
other = 'z'
/* e */
