// tallyfox: type=2605 total=8 code=5 comment=4 mixed=1 blank=0
/* Block
   comment */
__kernel void add(__global float* a) {
  a[get_global_id(0)] += 1.0f; // add one
  printf("not // a comment \"x\"");
  char q = '\'';
}
