* tallyfox: type=807 total=10 code=8 comment=2 mixed=0 blank=0
* Print a greeting on z/OS
GREET    CSECT
         STM   14,12,12(13)
         BALR  12,0
         USING *,12
         WTO   'HELLO'
         LM    14,12,12(13)
         BR    14
         END   GREET
