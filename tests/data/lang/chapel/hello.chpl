// tallyfox: type=709 total=7 code=4 comment=4 mixed=1 blank=0
config const n = 10;
/* Prints
   n lines. */
for i in 1..n do
  writeln("Hello // ", i); // greet
const s = 'it\'s';
