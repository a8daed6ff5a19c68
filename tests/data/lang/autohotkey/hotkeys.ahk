; tallyfox: type=2411 total=8 code=5 comment=5 mixed=2 blank=0
#Requires AutoHotkey v2.0
/* Block
   comment */
^j::Send "Hello" ; type a greeting
^k::Send "a`;b"	; tabbed
url := "http://example.com/;x"
MsgBox "say `"hi`" ; not a comment"
