// tallyfox: type=1401 total=11 code=9 comment=2 mixed=1 blank=1
program Demo;
{$mode objfpc}
uses SysUtils;

var
  i: Integer; { counter }
begin
  for i := 1 to 3 do
    WriteLn(i);
end.
