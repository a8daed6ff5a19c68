// tallyfox: type=2602 total=10 code=5 comment=8 mixed=3 blank=0 mode=248
int x = 1; // mixed line
/* block comment

   with a blank line */ int y = 2;
s = "unterminated
// the string did not carry over
c = 'x/* the apostrophe was no literal here
still comment */
*/
