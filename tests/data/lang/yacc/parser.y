/* tallyfox: type=208 total=14 code=11 comment=4 mixed=2 blank=1 */
%{
#include "ast.h"
%}

%token NUMBER
// Grammar rules follow.
%%
expr: expr '+' term   { $$ = add($1, $3); }
    | term            /* single term */
    | '\n'           { $$ = 0; }
    ;
%%
const char *name = "parser // yacc"; // the name
