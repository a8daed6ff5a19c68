-- tallyfox: type=2102 total=10 code=7 comment=4 mixed=1 blank=0
CREATE OR REPLACE PROCEDURE show_count AS
  n employees%ROWTYPE;
BEGIN
  /* one row
     is enough */
  SELECT * INTO n FROM employees WHERE ROWNUM = 1;
  DBMS_OUTPUT.PUT_LINE(n.last_name); -- print
END;
/
