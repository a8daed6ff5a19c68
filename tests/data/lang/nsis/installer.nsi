; tallyfox: type=2412 total=9 code=5 comment=5 mixed=1 blank=0
# hash comment
Name "Demo"
/* Block
   comment */
OutFile "setup.exe" ; the installer
DetailPrint "Say $\"hi$\" ; not a comment"
DetailPrint 'single ; quoted'
DetailPrint `back ; tick`
