-- tallyfox: type=507 total=11 code=4 comment=10 mixed=3 blank=0
--[==[
]] still comment
]=] still comment
]==] local x = 1
local s = [=[ a ]] -- b ]=] -- c
--
--[ a line comment
--[= a line comment too
local t = [[ -- ]] -- c
print(s)
