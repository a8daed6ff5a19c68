% tallyfox: type=1031 total=4 code=2 comment=3 mixed=1 blank=0
{Browse "a \"b\""} % greet
{Browse 'atom % x'}
/* e */
