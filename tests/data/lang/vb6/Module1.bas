' tallyfox: type=102 total=13 code=7 comment=6 mixed=1 blank=1
Attribute VB_Name = "Module1"
Option Explicit

REM Old style remark
rem lower case remark
Rem	tab after rem
Remaining = 5
Public Const APP_NAME As String = "It's ""quoted"" here" ' the name
Public Function Join(a As String, b As String) As String
    Join = a & "'" & b
    ' a comment line inside the function
End Function
