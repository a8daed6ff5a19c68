* tallyfox: type=1107 total=7 code=4 comment=4 mixed=1 blank=0
sysuse auto, clear
regress price mpg // simple model
/* Block
   comment */
display "not // a comment"
gen ratio = price * 2
