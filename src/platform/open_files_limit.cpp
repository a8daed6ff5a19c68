#include "platform/open_files_limit.h"

#include <sys/resource.h>

#include <algorithm>

namespace {

int64_t AsLimit(rlim_t value) {
  return value == RLIM_INFINITY ? INT64_MAX : static_cast<int64_t>(std::min<rlim_t>(value, INT64_MAX));
}

}  // namespace

int64_t OpenFilesLimit() {
  struct rlimit limit;
  return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? AsLimit(limit.rlim_cur) : INT64_MAX;
}

int64_t RaiseOpenFilesLimit(int64_t wanted) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return INT64_MAX;
  const int64_t soft = AsLimit(limit.rlim_cur);
  if (soft >= wanted) return soft;
  const int64_t target = std::min(wanted, AsLimit(limit.rlim_max));
  if (target <= soft) return soft;
  struct rlimit raised = limit;
  raised.rlim_cur = static_cast<rlim_t>(target);
  return ::setrlimit(RLIMIT_NOFILE, &raised) == 0 ? target : soft;
}
