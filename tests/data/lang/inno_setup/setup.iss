; tallyfox: type=2413 total=10 code=6 comment=4 mixed=0 blank=0
[Setup]
AppName=Demo
AppPublisherURL=https://example.com
DefaultDirName={autopf}\Demo
[Code]
// code comment
(* Pascal block
   comment *)
procedure InitializeWizard; begin end;
