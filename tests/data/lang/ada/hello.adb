-- tallyfox: type=1403 total=10 code=8 comment=2 mixed=1 blank=1
with Ada.Text_IO; use Ada.Text_IO;

procedure Hello is
   Q : constant Character := ''';
   Msg : constant String := "Hello -- not a comment ""quoted""";
   L : constant Natural := Msg'Length;
begin -- start
   Put_Line (Msg);
end Hello;
