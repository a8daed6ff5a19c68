// tallyfox: type=1609 total=10 code=4 comment=8 mixed=2 blank=0
FUNCTION Main()
* Star comment
NOTE old style note
&& double ampersand
? "Hello // not a comment" // greet
LOCAL cName := 'It && fine' && inline
/* Block
   comment */
RETURN NIL
