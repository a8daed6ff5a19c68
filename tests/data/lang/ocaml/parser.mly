/* tallyfox: type=1002 total=12 code=8 comment=5 mixed=2 blank=1 */
/* Declarations take C comments,
   the actions OCaml ones. */
%token <int> INT
%token EOF /* end of input */
%start main
%type <int> main
%%

main:
  | INT EOF { $1 } (* the value *)
;
