:: tallyfox: type=607 total=7 code=2 comment=5 mixed=0 blank=0
REM
rem text
@REM
Rem	tab
remote.exe /q
rem2.exe
