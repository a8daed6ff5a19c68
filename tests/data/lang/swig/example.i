/* tallyfox: type=210 total=11 code=7 comment=3 mixed=1 blank=2 */
%module example

%{
#include "example.h"
%}

// Wrap everything in example.h.
%include "example.h"
%constant char *VERSION = "1.0 // beta"; /* version */
%constant char QUOTE = '\'';
