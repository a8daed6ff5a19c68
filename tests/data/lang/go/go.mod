// tallyfox: type=701 total=6 code=3 comment=2 mixed=1 blank=2
module example.com/demo

go 1.22

require golang.org/x/text v0.14.0 // indirect
