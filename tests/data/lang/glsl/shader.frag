// tallyfox: type=2602 total=13 code=8 comment=6 mixed=2 blank=1
#version 450

/* Fragment shader:

   solid colour. */
layout(location = 0) out vec4 color;
uniform vec4 tint; // from the app
void main() {
    color = tint * 0.5; /* half */
    const char* name = "not // a comment \"x\"";
    char q = '\'';
}
