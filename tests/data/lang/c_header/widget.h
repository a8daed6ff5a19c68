// tallyfox: type=203 total=12 code=6 comment=5 mixed=1 blank=2
#pragma once

/**
 * A widget.
 */
struct Widget {
    int id;           // identifier
    const char* name = "a /* not */ comment";
};

#define QUOTE '\''
