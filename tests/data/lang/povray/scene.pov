// tallyfox: type=2708 total=6 code=3 comment=4 mixed=1 blank=0
sphere { <0,0,0>, 1 } // ball
#include "colors.inc"
#declare S = "a \"b\"";
/* e */
/* outer /* inner */ still comment */
