/* tallyfox: type=1605 total=6 code=2 comment=5 mixed=1 blank=0 */
-- line comment
say 'Hello /* not */' -- greet
say "It's -- fine"
/* Block
   comment */
