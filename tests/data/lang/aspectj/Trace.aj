// tallyfox: type=310 total=11 code=8 comment=4 mixed=1 blank=0
public aspect Trace {
  pointcut calls(): call(* *(..));
  before(): calls() { System.out.println("in \"x\""); } // log
  char c = '"';
  String t = """
    text block // not a comment
    """;
  /* after
   */
}
