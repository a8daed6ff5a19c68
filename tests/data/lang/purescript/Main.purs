-- tallyfox: type=405 total=11 code=6 comment=4 mixed=1 blank=2
module Main where

import Prelude
import Effect.Console (log)

{- Block comment
   on two lines -}
main = log "Hello -- world {- x -}"
quote = '"' -- a double quote
raw = """C:\path "quoted" -- text"""
