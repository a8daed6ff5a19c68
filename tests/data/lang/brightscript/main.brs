' tallyfox: type=110 total=8 code=4 comment=4 mixed=1 blank=1
sub Main()
    msg = "it's ' here" ' greeting
    rem a remark
    REM	tabbed
    print msg

end sub
