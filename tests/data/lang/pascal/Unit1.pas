// tallyfox: type=1401 total=15 code=7 comment=7 mixed=1 blank=2
unit Unit1;

interface

{ Brace comment
  over lines }
(* Paren-star
   comment *)
{$IFDEF DEBUG}
const Msg = 'It''s { not } a comment // either';
procedure Run; // entry
implementation
procedure Run; begin end;
end.
