// tallyfox: type=209 total=5 code=3 comment=4 mixed=2 blank=0
/+ outer /+ inner +/ still comment +/
int x = 1; /+ a /* b +/
int y = 2; /* a /* b */ y += 1;
void main() {}
