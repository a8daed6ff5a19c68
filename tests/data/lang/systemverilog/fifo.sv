// tallyfox: type=2203 total=7 code=4 comment=4 mixed=1 blank=0
module fifo #(parameter int DEPTH = 8) (input logic clk);
/* Block
   comment */
  logic [7:0] mem [DEPTH]; // storage
  initial $display("not /* a comment */ \"x\"");
endmodule
