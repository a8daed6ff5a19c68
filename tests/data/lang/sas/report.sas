/* tallyfox: type=1106 total=9 code=6 comment=4 mixed=1 blank=0 */
* Statement comment;
data work.sales;
  set raw.sales;
  total = price * qty; /* line total */
  label = "Price * Qty /* not */";
  name = 'O''Brien';
run;
%* macro comment;
