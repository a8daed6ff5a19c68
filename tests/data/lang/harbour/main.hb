// tallyfox: type=1610 total=8 code=4 comment=5 mixed=1 blank=0
PROCEDURE Main()
   ? "a && b" && greet
   ? 'x // y'
* star comment
NOTE old note
/* block */
RETURN
