// tallyfox: type=2202 total=7 code=4 comment=4 mixed=1 blank=0
module counter(input clk, output reg [3:0] q);
/* Block
   comment */
  always @(posedge clk) q <= q + 4'b0001; // count
  initial $display("not // a comment \"x\"");
endmodule
