      * tallyfox: type=1601 total=9 code=6 comment=4 mixed=1 blank=0
       IDENTIFICATION DIVISION.
       PROGRAM-ID. HELLO.
      * Comment line
      / Page eject comment
       PROCEDURE DIVISION.
           DISPLAY "HELLO *> WORLD" *> inline comment
           DISPLAY 'IT''S *> FINE'
           STOP RUN.
