' tallyfox: type=105 total=11 code=4 comment=8 mixed=2 blank=1
/' Graphics helpers

   for the demo '/
#include once "fbgfx.bi"

REM screen size
Const W = 640, H = 480
Dim Shared title As String = "It's /' not a comment '/" ' the title
rem	end of the header
Declare Sub DrawBox(x As Integer, y As Integer) /' inline '/ ' outline
