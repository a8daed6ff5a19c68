// tallyfox: type=212 total=9 code=5 comment=4 mixed=1 blank=1
U0 Main()
{
  "Hello \"World\"\n"; // print
  U8 c = '\'';
  /* a
     b */
}

