#pragma once

#include <cstdint>

// The soft limit of open files in force, INT64_MAX when there is none.
int64_t OpenFilesLimit();

// The soft limit of open files, raised to `wanted` where the hard limit
// allows it (to the hard limit where that is lower); a soft limit of
// `wanted` or more is kept as it is. Returns the soft limit in force
// afterwards, INT64_MAX when there is none.
int64_t RaiseOpenFilesLimit(int64_t wanted);
