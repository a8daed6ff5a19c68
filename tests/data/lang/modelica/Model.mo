// tallyfox: type=1119 total=5 code=3 comment=3 mixed=1 blank=0
model Ball "a \"bouncing\" ball"
  Real h(start = 1); // height
  /* e */
end Ball;
