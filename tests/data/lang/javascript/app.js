// tallyfox: type=401 total=35 code=30 comment=16 mixed=12 blank=1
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
const spaced = name.replace( /'/g, "" );
const table = { key: /["']/, other: 1 };
fn( // first argument
  1);
const o = { a: // a value follows
  1 };
call( /* no args */ );
const y = { b: /* inline */ 2 };
