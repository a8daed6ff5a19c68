\ tallyfox: type=1406 total=11 code=7 comment=6 mixed=2 blank=0
\ Forth words
: hello ( -- ) ." Hello, world" cr ;
: greet ( addr u -- )	\ prints a name
  s" Hi ( there )" type type cr ;
(	tab paren comment )
: warn  S" (warning) " type ;
: cstr  c" counted" count type ;
: cstr2 C" Counted" count type ;
: check 0= abort" zero \ oops" ;
\	tab comment
