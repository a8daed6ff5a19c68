// tallyfox: type=209 total=11 code=6 comment=6 mixed=2 blank=1
import std.stdio;

/+ Nested-style comment
   /* inner */ still comment
+/
void main() {
    string path = `C:\temp\ // raw`;
    writeln("It's \"fine\" /* not a comment */"); /* done */
    char c = '\''; // quote
}
