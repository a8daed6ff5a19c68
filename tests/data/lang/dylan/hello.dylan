// tallyfox: type=1030 total=5 code=3 comment=3 mixed=1 blank=0
Module: hello
format-out("a \"b\"\n"); // greet
let c = 'x';
/* e */
