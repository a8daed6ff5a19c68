; tallyfox: type=2406 total=6 code=3 comment=4 mixed=1 blank=0
Scriptname DemoQuest extends Quest
{ Documentation
  block }
Int Property Count Auto ; the count
String Property Note = "not ; a comment \"x\"" Auto
