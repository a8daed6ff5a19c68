; tallyfox: type=1021 total=3 code=1 comment=3 mixed=1 blank=0
procedure(hello() printf("a \"b\"\n")) ; greet
/* e */
