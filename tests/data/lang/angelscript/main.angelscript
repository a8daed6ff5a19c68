// tallyfox: type=2404 total=8 code=5 comment=4 mixed=1 blank=0
void main() {
  /* Block
     comment */
  string s = "Hello // not \"x\""; // greet
  string t = 'single // quoted';
  string h = """heredoc // text""";
}
