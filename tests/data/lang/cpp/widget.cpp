// tallyfox: type=202 total=12 code=8 comment=6 mixed=3 blank=1
#include <string>

namespace demo {
/* Block comment
   spanning lines */
const char* raw = R"(C:\path\ with "quotes" // and /* */)";
const char* esc = "tab\t \"quoted\" // still a string";
char c = '"'; // a quote character
char slash = '\\';
int value = 1'000'000; /* digit separators */
}  // namespace demo
