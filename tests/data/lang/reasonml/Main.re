// tallyfox: type=417 total=8 code=3 comment=5 mixed=1 blank=1
let greet = name => {
  Js.log("Hi \"" ++ name); /* log */
  // plain
};
/* multi
   line */

