-- tallyfox: type=2101 total=9 code=6 comment=4 mixed=1 blank=0
CREATE TABLE users (
  id INTEGER PRIMARY KEY, -- the key
  name TEXT NOT NULL DEFAULT 'it''s -- not a comment'
);
/* Block
   comment */
INSERT INTO users (name) VALUES ('O\'Brien /* dump style */');
SELECT "weird -- column" FROM users;
