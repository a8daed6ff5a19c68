' tallyfox: type=107 total=12 code=9 comment=3 mixed=1 blank=1
DECLARE SUB ShowMenu ()
DEFINT A-Z
SCREEN 12
CLS
REM draw the menu
CALL ShowMenu
END

SUB ShowMenu
  LOCATE 5, 10: PRINT "1. Play" ' first
END SUB
