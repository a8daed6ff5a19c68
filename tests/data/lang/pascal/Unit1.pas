// tallyfox: type=1401 total=19 code=11 comment=7 mixed=1 blank=2
unit Unit1;

interface

{ Brace comment
  over lines }
(* Paren-star
   comment *)
{$IFDEF DEBUG}
{$R}
(*$I+*)
{.$DEFINE DISABLED}
{$ENDIF}
const Msg = 'It''s { not } a comment // either';
procedure Run; // entry
implementation
procedure Run; begin end;
end.
