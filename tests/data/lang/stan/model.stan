// tallyfox: type=1109 total=8 code=5 comment=5 mixed=2 blank=0
data {
  int<lower=0> N; // observations
  vector[N] y;    # old style
}
/* Block
   comment */
generated quantities { print("not // a comment"); }
