# tallyfox: type=514 total=7 code=3 comment=5 mixed=2 blank=1
see "Hello" # greet
see 'it' // also
see `x`
/* block
*/

