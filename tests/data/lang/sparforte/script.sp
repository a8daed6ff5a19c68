-- tallyfox: type=614 total=3 code=2 comment=2 mixed=1 blank=0
put_line( "a -- b" ); -- greet
c := 'x';
