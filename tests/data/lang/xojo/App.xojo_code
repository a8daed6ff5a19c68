// tallyfox: type=108 total=11 code=6 comment=6 mixed=1 blank=0
#tag Class
Protected Class App
Inherits DesktopApplication
  Dim greeting As String = "It's // fine" ' not a comment inside
  // a line comment
  ' another
  REM and the old style
  rem	tabbed
End Class
#tag EndClass
