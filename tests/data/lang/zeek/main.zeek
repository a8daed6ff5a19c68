# tallyfox: type=1330 total=2 code=1 comment=2 mixed=1 blank=0
event zeek_init() { print "a \"#b\""; } # init
