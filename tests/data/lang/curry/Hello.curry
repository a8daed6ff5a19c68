-- tallyfox: type=1029 total=4 code=2 comment=3 mixed=1 blank=0
main = putStrLn "a \"b\"" -- greet
c = 'x'
{- block -}
