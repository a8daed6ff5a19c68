\ tallyfox: type=1406 total=8 code=4 comment=7 mixed=3 blank=0
\ Stack helpers
: square ( n -- n*n ) dup * ;
: cube ( n -- n^3 ) dup square * ;
variable counter
( a block
  comment )
: bump ( -- ) 1 counter +! ; \ one more
