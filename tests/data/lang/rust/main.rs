// tallyfox: type=702 total=16 code=10 comment=5 mixed=1 blank=2
//! Crate docs.
use std::fmt;

/* Block comment
   over lines */
fn longest<'a>(x: &'a str, y: &'a str) -> &'a str {
    if x.len() > y.len() { x } else { y } // pick one
}

fn main() {
    let raw = r#"raw "string" // here"#;
    let s = "escaped \" quote /* no */";
    let c = '\'';
    println!("{} {} {} {}", raw, s, c, longest("a", "bc"));
}
