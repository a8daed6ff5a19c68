-- tallyfox: type=1001 total=13 code=7 comment=5 mixed=1 blank=2
{-# LANGUAGE OverloadedStrings #-}
module Main where

{- Block comment

-}
import Data.List (foldl')

main :: IO () -- entry
main = putStrLn "Hello -- not a comment {- nor -} \"x\""
quote = '\''
total = foldl' (+) 0 [1, 2, 3]
