// tallyfox: type=808 total=4 code=3 comment=2 mixed=1 blank=0
func.func @add(%a: i32) -> i32 { // add
  "test.op"() {attr = "a \"b\""} : () -> ()
}
