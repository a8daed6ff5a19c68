-- tallyfox: type=1011 total=3 code=1 comment=2 mixed=0 blank=0
{- outer {- inner -} still comment -}
module Nested where
