' tallyfox: type=101 total=10 code=6 comment=4 mixed=1 blank=1
Option Explicit

' A comment line
Dim s As String
s = "It's not a comment"  ' but this is
s = "Say \"hi\" ' still text"
REM not a comment for this counter
    ' indented comment
Print s
