% tallyfox: type=2302 total=7 code=4 comment=4 mixed=1 blank=0
:- module hello.
:- interface.
/* Block
   comment */
main(!IO) :- io.write_string("Hello % not\n", !IO). % greet
q = 'it\'s'.
