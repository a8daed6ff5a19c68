-- tallyfox: type=1311 total=9 code=6 comment=4 mixed=1 blank=0
{- Block
   comment -}
let name = "demo -- not a comment \"x\""
let port = 8080 -- the port
let text = ''
  -- inside a string
  ''
in { name, port, text }
