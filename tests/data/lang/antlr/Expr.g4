// tallyfox: type=309 total=10 code=7 comment=3 mixed=1 blank=1
grammar Expr;

/* Parser rules */
expr : expr ('*'|'/') expr
     | INT            // integer
     ;
STRING : '"' (~["\\] | '\\' .)* '"' ;
SLASH  : '//' ;
QUOTE  : '\'' ;
