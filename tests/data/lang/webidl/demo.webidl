// tallyfox: type=1510 total=6 code=3 comment=4 mixed=1 blank=0
/* Block
   comment */
[Exposed=Window]
interface Greeter { undefined greet(DOMString name); }; // greeter
const DOMString NOTE = "not // a comment";
