// tallyfox: type=413 total=9 code=5 comment=5 mixed=1 blank=0
/**
 * Runs when the sheet opens.
 */
function onOpen() {
  const ui = SpreadsheetApp.getUi(); // the menu bar
  ui.createMenu('Tools // menu').addItem("Run /* now */", 'run').addToUi();
  const msg = `Opened at ${new Date()} \`now\``;
}
