// tallyfox: type=401 total=27 code=22 comment=12 mixed=8 blank=1
'use strict';

/* Starts the app.

   Called once. */
const url = "http://example.com/*x*/";
const name = 'it\'s // fine';
const tpl = `multi-line
// inside a template
${name}`;
function start() { // entry
  return url + name + tpl;
}
const quotes = /["'`]/g;
const cleaned = name.replace(/'/g, "").split(/[\/]/, 2);
const parts = [a, /'/];
const next = 1 // after a number
let n = // a value follows
  2;
fn(// first argument
  1);
log(a, // second argument
  b);
const x = /* inline */ 3;
call(/* no args */);
call(1, /* two */ 2);
