// tallyfox: type=413 total=30 code=26 comment=16 mixed=12 blank=0
/**
 * Runs when the sheet opens.
 */
function onOpen() {
  const ui = SpreadsheetApp.getUi(); // the menu bar
  ui.createMenu('Tools // menu').addItem("Run /* now */", 'run').addToUi();
  const msg = `Opened at ${new Date()} \`now\``;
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
