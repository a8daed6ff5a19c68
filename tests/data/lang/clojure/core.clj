; tallyfox: type=305 total=8 code=5 comment=3 mixed=1 blank=1
(ns demo.core)

;; Adds two numbers.
(defn add [a b] (+ a b)) ; inline
(def s "a ; string with \"quotes\"")
(def c \;)
(def q \")
