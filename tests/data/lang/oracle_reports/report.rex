/* tallyfox: type=1614 total=4 code=3 comment=2 mixed=1 blank=0 */
function f return boolean is
begin srw.message(1, 'a /* b */'); /* c */
return (true); end;
