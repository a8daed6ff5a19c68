// tallyfox: type=216 total=7 code=3 comment=4 mixed=1 blank=1
include "llvm/Target/Target.td"
def Add : Inst<"add \"x\"">; // add
/* multi
   line */

def Sub : Inst<"sub">;
