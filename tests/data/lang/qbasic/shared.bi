' tallyfox: type=107 total=6 code=4 comment=2 mixed=0 blank=0
DECLARE SUB Beep2 ()
DEFINT A-Z
COMMON SHARED lives AS INTEGER
' keep in step with tools.bm
CONST MAXLIVES = 3
