-- tallyfox: type=511 total=7 code=3 comment=6 mixed=2 blank=0
--[==[
]] still comment
]==] local x = 1
local s = [=[ a ]] -- b ]=] -- c
--
print(s)
