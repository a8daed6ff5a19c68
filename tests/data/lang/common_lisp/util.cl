; tallyfox: type=1006 total=10 code=5 comment=5 mixed=1 blank=1
(in-package :demo)

;; Helpers
(defun square (x)
  "Multiply X by itself."
  (* x x)) ; squared
#| old
   version |#
(defparameter *limit* 10)
