# tallyfox: type=1113 total=7 code=4 comment=4 mixed=1 blank=0
set FOOD;
param cost {FOOD} > 0; # price
/* Block
   comment */
param name symbolic := "not # a comment";
param other symbolic := 'it''s';
