// tallyfox: type=201 total=14 code=5 comment=4 mixed=3 blank=2 mode=248
#include <stdio.h>

/* A block comment
   over three lines,

   with a blank line inside. */
int main(void) {
    int a = 6 / 3;  // division, then a comment
    /* inline */ int b = a;
    printf("// not a comment\n");
    char q = '"';  /* quote literal */
    return 0;
}
