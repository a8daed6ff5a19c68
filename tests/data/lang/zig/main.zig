// tallyfox: type=704 total=12 code=9 comment=3 mixed=1 blank=1
const std = @import("std");

/// Doc comment.
pub fn main() void {
    const s = "a // b \"c\"";
    const c = '\''; // quote
    const multi =
        \\multi-line string text
    ;
    std.debug.print("{s} {c} {s}\n", .{ s, c, multi });
}
