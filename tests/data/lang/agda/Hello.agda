-- tallyfox: type=1011 total=9 code=5 comment=4 mixed=1 blank=1
module Hello where

{- Block
   comment -}
open import Agda.Builtin.String
greeting : String -- the type
greeting = "Hello -- not a comment \"x\""
q = '\''
