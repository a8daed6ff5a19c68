// tallyfox: type=522 total=6 code=4 comment=3 mixed=1 blank=0
int main() {
  write("a \"b\"\n"); // greet
  int c = 'x';
  /* e */
}
