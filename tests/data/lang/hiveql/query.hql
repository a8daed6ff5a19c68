-- tallyfox: type=2106 total=6 code=3 comment=4 mixed=1 blank=0
CREATE TABLE logs (line STRING);
/* Block
   comment */
SELECT * FROM logs WHERE line LIKE '%--%'; -- dashes
SELECT "it\"s -- fine";
