// tallyfox: type=1015 total=6 code=4 comment=2 mixed=1 blank=1
import gleam/io

pub fn main() {
  io.println("Hello // not a comment \"x\"") // greet
}
