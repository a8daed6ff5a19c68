; tallyfox: type=1006 total=8 code=4 comment=5 mixed=1 blank=0
(defpackage :demo (:use :cl))
#| Block comment

|#
(defun greet (name) (format t "Hello ~a; ~%" name)) ; greet
(defvar *q* #\")
(defvar *s* "a \"quoted\" ; string")
