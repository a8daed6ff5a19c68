' tallyfox: type=103 total=12 code=7 comment=5 mixed=1 blank=1
Imports System

Module Program
    ''' <summary>Entry point.</summary>
    Sub Main()
        Dim msg As String = "Don't panic" ' apostrophe inside the string
        REM classic remark
        Console.WriteLine(msg)
        rem	tabbed remark
    End Sub
End Module
