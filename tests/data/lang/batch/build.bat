rem tallyfox: type=607 total=11 code=5 comment=6 mixed=0 blank=0
REM Builds the project
@rem quiet remark
:: label-style comment
Rem	tabbed
@REM	tabbed quiet
@echo off
set OUT=build
if not exist %OUT% mkdir %OUT%
echo remember to run tests
cl /Fe%OUT%\app.exe main.c
