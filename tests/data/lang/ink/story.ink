// tallyfox: type=2419 total=3 code=1 comment=3 mixed=1 blank=0
Hello world. // line
/* e */
