; tallyfox: type=2304 total=5 code=4 comment=2 mixed=1 blank=0
(declare-const x Int)
(assert (> x 0)) ; positive
(echo "not ; a comment")
(check-sat)
