// tallyfox: type=203 total=6 code=2 comment=4 mixed=1 blank=1
int x = 1; // one

/* two
   three */
x++;