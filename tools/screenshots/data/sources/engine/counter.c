/* Counts the lines of one buffer. */
#include "counter.h"

int count_lines(const char *text, int length)
{
    int lines = 0;  /* no line yet */
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\n')
            ++lines;
    }

    return lines;
}
