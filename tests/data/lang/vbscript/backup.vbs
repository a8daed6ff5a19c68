' tallyfox: type=104 total=9 code=5 comment=4 mixed=1 blank=1
Rem Back up a folder
Option Explicit
Dim fso, src
Set fso = CreateObject("Scripting.FileSystemObject")
src = "C:\Data\" ' a backslash does not escape in VBScript
rem	done

WScript.Echo "Copying 'files' now"
