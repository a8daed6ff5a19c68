; tallyfox: type=1007 total=7 code=5 comment=3 mixed=1 blank=0
#!r6rs
(library (demo)
  (export square)
  (import (rnrs))
  #| helpers |#
  (define (square x) (* x x))) ; squared
