// tallyfox: type=2204 total=7 code=4 comment=4 mixed=1 blank=0
package Counter;
/* Block
   comment */
  Reg#(UInt#(8)) count <- mkReg(0); // the count
  String msg = "not // a comment \"x\"";
endpackage
