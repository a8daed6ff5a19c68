-- tallyfox: type=1001 total=12 code=6 comment=5 mixed=1 blank=2
module Main where

{- Block comment

-}
import Data.List (foldl')

main :: IO () -- entry
main = putStrLn "Hello -- not a comment {- nor -} \"x\""
quote = '\''
total = foldl' (+) 0 [1, 2, 3]
