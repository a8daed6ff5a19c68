; tallyfox: type=1615 total=9 code=8 comment=3 mixed=2 blank=0
GREET ; greet the user
 SET NAME="World"
 WRITE "Hello, ",NAME,!
 DO SUB
 QUIT
SUB ; a helper
 WRITE $$FMT^UTIL(NAME),!
 QUIT
