' tallyfox: type=111 total=7 code=4 comment=4 mixed=1 blank=0
Attribute VB_Name = "Module1"
Sub Hello()
    MsgBox "don't ' stop" ' show it
    Rem old remark
    rem	tabbed
End Sub
