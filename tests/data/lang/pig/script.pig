-- tallyfox: type=2112 total=4 code=2 comment=3 mixed=1 blank=0
A = LOAD 'data -- x' AS (a); -- load
B = FOREACH A GENERATE "a \"b\"";
/* e */
