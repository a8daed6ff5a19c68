// tallyfox: type=1607 total=16 code=3 comment=14 mixed=1 blank=0
**free
* fixed-form comment
*	tabbed comment
*----------------------
*=====================
     C* calculation comment
     d* definition comment
     F* file comment
     h* control comment
     I* input comment
     o* output comment
     P* procedure comment
dcl-s msg varchar(50) inz('Hello // not'); // the text
dsply msg;
*inlr = *on;
