object Form1: TForm1 tallyfox: type=1408 total=5 code=5 comment=0 mixed=0 blank=0
  Caption = 'It''s {braces} here'
  Picture.Data = {
    0A54494D41474500}
end
