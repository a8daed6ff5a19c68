-- tallyfox: type=2102 total=12 code=9 comment=4 mixed=1 blank=0
CREATE OR REPLACE PACKAGE demo AS
  /* Block
     comment */
  msg CONSTANT VARCHAR2(50) := q'[It's -- not a comment]';
  alt CONSTANT VARCHAR2(50) := Q'[Also 'quoted' /* no */]';
  b1  CONSTANT VARCHAR2(50) := q'{braces -- x}';
  b2  CONSTANT VARCHAR2(50) := q'(parens -- x)';
  b3  CONSTANT VARCHAR2(50) := q'<angles -- x>';
  plain CONSTANT VARCHAR2(50) := 'it''s'; -- doubled quote
  col CONSTANT VARCHAR2(50) := "Weird -- Name";
END demo;
