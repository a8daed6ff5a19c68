; tallyfox: type=2707 total=5 code=2 comment=4 mixed=1 blank=0
// also
instr 1 ; tone
prints "a"
/* e */
