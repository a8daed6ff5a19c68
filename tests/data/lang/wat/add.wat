;; tallyfox: type=414 total=9 code=6 comment=4 mixed=1 blank=0
(module
  (; A block comment
     over two lines ;)
  (func $add (param $a i32) (param $b i32) (result i32)
    local.get $a ;; first
    local.get $b
    i32.add)
  (export "add;;\"x\"" (func $add)))
