-- tallyfox: type=2104 total=9 code=6 comment=4 mixed=1 blank=0
CREATE FUNCTION add(a int, b int) RETURNS int AS $$
/* Block
   comment */
BEGIN
  RETURN a + b; -- the sum
  RAISE NOTICE 'it''s -- fine %', "Col -- name";
END;
$$ LANGUAGE plpgsql;
