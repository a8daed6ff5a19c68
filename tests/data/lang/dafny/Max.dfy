// tallyfox: type=2305 total=10 code=7 comment=4 mixed=1 blank=0
method Max(a: int, b: int) returns (m: int)
/* Block
   comment */
  ensures m >= a // bigger
{
  var s := "not // a comment \"x\"";
  var c := '\'';
  m := if a > b then a else b;
}
