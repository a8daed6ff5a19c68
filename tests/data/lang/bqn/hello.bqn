# tallyfox: type=1120 total=3 code=2 comment=2 mixed=1 blank=0
•Out "a ""b""" # greet
c ← '#'
