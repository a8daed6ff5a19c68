// tallyfox: type=306 total=12 code=9 comment=4 mixed=1 blank=0
void setup() {
  size(640, 360);
  /* no fill
     for now */
  noFill(); // outline only
}
String label = "x // y";
char key2 = '\'';
String block = """
text
""";
