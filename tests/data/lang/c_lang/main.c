// tallyfox: type=201 total=14 code=9 comment=7 mixed=3 blank=1
#include <stdio.h>

/* Multi-line comment

   with a blank line */
static const char *msg = "// not a comment, \"quoted\" /* nor this */";
int main(void) { /* inline */
    char q = '\'';
    char dq = '"';
    int half = 10 / 2;
    printf("%s %c%c %d\n", msg, q, dq, half); // prints
    return 0; /* done */
}
