#ifndef COUNTER_H
#define COUNTER_H

/* The number of line ends in the buffer. */
int count_lines(const char *text, int length);

#endif
