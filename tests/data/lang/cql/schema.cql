-- tallyfox: type=2110 total=7 code=3 comment=5 mixed=1 blank=0
// slash comment
/* Block
   comment */
CREATE TABLE users (id uuid PRIMARY KEY); -- the key
INSERT INTO users (note) VALUES ('it''s -- fine');
SELECT "Weird // Name" FROM users;
