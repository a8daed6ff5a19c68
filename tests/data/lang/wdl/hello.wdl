# tallyfox: type=1226 total=8 code=7 comment=2 mixed=1 blank=0
task hello {
  command <<<
    # a shell comment is text
  >>>
  String s = "a \"b\"" # s
  String t = 'x # y'
}
