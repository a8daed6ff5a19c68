; tallyfox: type=804 total=8 code=5 comment=3 mixed=1 blank=1
@.str = private constant [4 x i8] c"a;b\00"

; Adds two numbers.
define i32 @add(i32 %a, i32 %b) {
  %sum = add i32 %a, %b ; the sum
  ret i32 %sum
}
