// tallyfox: type=2601 total=11 code=5 comment=7 mixed=2 blank=1 mode=248
char a = 'a';  // literal then comment
char b = 'ab'/* not a comment, the slash went into a literal
int c = 4 /"// slash then quote is a division
/* block

   *\/ star backslash slash does not close
*/
s = "open string

still in the string // not a comment";
