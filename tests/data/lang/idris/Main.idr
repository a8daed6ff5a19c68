-- tallyfox: type=1010 total=9 code=5 comment=4 mixed=1 blank=1
module Main

{- Block
   comment -}
main : IO ()
main = putStrLn "Hello -- not a comment \"x\"" -- greet
quote : Char
quote = '\''
