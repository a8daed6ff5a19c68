* tallyfox: type=807 total=10 code=8 comment=2 mixed=0 blank=0
* A save area and its layout
SAVEAREA DSECT
SAVEPREV DS    F
SAVENEXT DS    F
MAIN     CSECT
MAIN     AMODE 31
MAIN     RMODE ANY
         LTORG
         END
