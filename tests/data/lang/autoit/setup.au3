; tallyfox: type=109 total=15 code=4 comment=11 mixed=1 blank=1
#include <MsgBoxConstants.au3>

#cs
Block comment

#ce
#CS upper case block
#CE
#comments-start
  long form
#comments-end
Local $sMsg = "Semicolon ; in a string" ; shown below
Local $sAlt = 'It''s ; quoted'
MsgBox($MB_OK, "Title", $sMsg)
