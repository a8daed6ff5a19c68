; tallyfox: type=1008 total=8 code=4 comment=4 mixed=1 blank=1
#lang racket

#| Block
   comment |#
(define (greet name) (string-append "Hi; " name)) ; greet
(define q #\")
(displayln "say \"hi\"")
