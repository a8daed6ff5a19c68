// tallyfox: type=702 total=10 code=3 comment=8 mixed=1 blank=0
/* outer /* inner */ still comment */
fn main() {
    let x = 1; /* a /* b */ c */
    /*
        /* nested
        */
        still comment
    */
}
