* tallyfox: type=806 total=7 code=5 comment=3 mixed=1 blank=0
* Easy68K demo
    ORG $1000
START: MOVE.L #1,D0 ; one
    LEA MSG,A1
    MULU D0,D1
MSG DC.B 'Hello',0
