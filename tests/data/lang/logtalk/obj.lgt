% tallyfox: type=2307 total=6 code=4 comment=3 mixed=1 blank=0
:- object(hello).
    greet :- write('a \'b\''). % greet
    name("x").
/* e */
:- end_object.
