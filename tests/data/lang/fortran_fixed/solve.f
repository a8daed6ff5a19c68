C tallyfox: type=1602 total=15 code=7 comment=9 mixed=1 blank=0
C     Solves a system
c     lower-case comment
C-----------------------
C*****
C.....
* star comment
      PROGRAM SOLVE
      CALL INIT
      X = 1.0 ! inline comment
      PRINT *, 'DON''T ! STOP'
      PRINT *, "Q ! MARK"
C	tab comment
      CONTINUE
      END
