// tallyfox: type=710 total=9 code=8 comment=2 mixed=1 blank=0
fn Main() -> i32 {
  Print("a \"b\""); // c
  var c: char = 'x';
  var s: String = '''
    text // not
    ''';
  return 0;
}
