/* tallyfox: type=1605 total=8 code=6 comment=3 mixed=1 blank=0 */
/* Greets the user */
parse arg name
if name = '' then name = 'World'
say 'Hello,' name /* greeting */
call done
exit
done: return
