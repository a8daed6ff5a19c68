// tallyfox: type=1920 total=8 code=4 comment=5 mixed=1 blank=0
component {
  /* Block
     comment */
  function greet(name) { return "Hello, " & name; } // greet
  variables.note = 'not // a comment';
  <!--- tag comment --->
}
