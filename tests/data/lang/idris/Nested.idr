-- tallyfox: type=1010 total=4 code=2 comment=3 mixed=1 blank=0
{- outer {- inner -} still comment -}
x = 1 {- a {- b -} c -} + 2
main = printLn x
