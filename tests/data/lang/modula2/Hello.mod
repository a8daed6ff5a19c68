(* tallyfox: type=1402 total=10 code=7 comment=4 mixed=1 blank=0 *)
MODULE Hello;
FROM InOut IMPORT WriteString, WriteLn;
(* Block
   comment *)
BEGIN
  WriteString("Hello (* not *)"); (* greet *)
  WriteString('it is');
  WriteLn
END Hello.
