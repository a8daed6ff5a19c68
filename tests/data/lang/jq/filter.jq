# tallyfox: type=615 total=2 code=1 comment=2 mixed=1 blank=0
.items[] | select(.name == "a \"#b\"") # pick
