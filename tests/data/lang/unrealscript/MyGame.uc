// tallyfox: type=2403 total=8 code=5 comment=4 mixed=1 blank=0
class MyGame extends GameInfo;
/* Block
   comment */
var string Title; // the title
defaultproperties { Title="not // a comment \"x\"" }
var name Tag;
Tag='My // Tag'
