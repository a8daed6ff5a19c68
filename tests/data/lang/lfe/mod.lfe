; tallyfox: type=1016 total=6 code=2 comment=4 mixed=1 blank=1
(defmodule hello (export (greet 1)))
(defun greet (n) (io:format "a \"b\"~n")) ; c
#| block
|#

