; tallyfox: type=1007 total=6 code=3 comment=4 mixed=1 blank=0
(define (square x) (* x x))
#| Block
   comment |#
(display "Hello; world \"x\"") ; greet
(define c #\;)
