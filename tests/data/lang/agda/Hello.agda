-- tallyfox: type=1011 total=11 code=7 comment=5 mixed=2 blank=1
{-# OPTIONS --safe #-}
{-# BUILTIN NATURAL Nat #-}
module Hello where

{- Block
   comment -}
open import Agda.Builtin.String
greeting : String -- the type
greeting = "Hello -- not a comment \"x\""
q = '\''
