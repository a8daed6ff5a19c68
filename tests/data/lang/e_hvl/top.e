tallyfox: type=2209 total=8 code=5 comment=5 mixed=2 blank=0
<'
struct s { x: int; }; // field
extend sys { run() is { out("a \"b\""); }; }; -- run
'>
Text between the blocks is documentation.
<'
unit u {};
