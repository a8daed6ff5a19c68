// tallyfox: type=417 total=9 code=3 comment=6 mixed=1 blank=1
let greet = name => {
  Js.log("Hi \"" ++ name); /* log */
  // plain
};
/* multi
   line */

/* outer /* inner */ still comment */
