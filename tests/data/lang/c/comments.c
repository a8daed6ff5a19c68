// tallyfox: type=201 total=14 code=8 comment=8 mixed=3 blank=1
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
