// tallyfox: type=401 total=14 code=9 comment=5 mixed=1 blank=1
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
