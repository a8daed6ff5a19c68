// tallyfox: type=2405 total=7 code=4 comment=4 mixed=1 blank=0
local greeting = "Hello // not \"x\"";
local n = 3; # hash comment
/* Block
   comment */
local v = @"verbatim // string";
local c = 'a';
