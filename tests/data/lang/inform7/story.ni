[ tallyfox: type=2410 total=7 code=3 comment=4 mixed=1 blank=1 ]
"Demo" by Someone

[Block comment
 over lines]
The Kitchen is a room. [a room]
The description is "A [bold type]warm[roman type] room."
