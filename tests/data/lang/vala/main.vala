// tallyfox: type=211 total=13 code=9 comment=4 mixed=1 blank=1
using GLib;

/* A small program
   in Vala. */
int main (string[] args) {
    string verbatim = """A "verbatim" string
// still inside
""";
    stdout.printf ("%s\n", verbatim); // print it
    unichar c = '\'';
    return 0;
}
