// tallyfox: type=415 total=34 code=30 comment=15 mixed=12 blank=1
import QtQuick

Rectangle {
    width: 200; height: 100
    /* Shown in the
       middle */
    Text {
        text: "Hello // Qt" // label
        color: 'red'
        property string tpl: `w=${parent.width} \`px\``
    }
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
