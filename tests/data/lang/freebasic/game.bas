' tallyfox: type=105 total=10 code=7 comment=4 mixed=1 blank=0
#include once "fbgfx.bi"
#define WIDTH 640
Dim As Integer score = 0
/' the main
   loop '/
Do
  score += 1
Loop Until score > 10
Print score ' done
