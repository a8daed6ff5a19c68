#include "platform/save_failures.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace brindle {

namespace {

std::mutex g_mutex;
std::vector<SaveFailure> g_failures;

}  // namespace

void NoteSaveFailure(const std::string& path, const std::string& reason) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto same = std::find_if(g_failures.begin(), g_failures.end(),
                                 [&path](const SaveFailure& f) { return f.path == path; });
  if (same != g_failures.end()) {
    same->reason = reason;
  } else {
    g_failures.push_back({path, reason});
  }
}

void NoteSaveSuccess(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::erase_if(g_failures, [&path](const SaveFailure& f) { return f.path == path; });
}

std::vector<SaveFailure> TakeSaveFailures() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<SaveFailure> taken;
  taken.swap(g_failures);
  return taken;
}

bool NoteSave(const std::string& path, bool saved, int code, const std::string& reason) {
  if (saved) {
    NoteSaveSuccess(path);
  } else {
    NoteSaveFailure(path, reason.empty() ? SaveErrorText(code) : reason);
  }
  return saved;
}

bool NoteUnreadable(const std::string& path, int code) {
  return NoteSave(path, false, code, "the file there cannot be read, so it was left as it is (" + SaveErrorText(code) + ")");
}

std::string SaveErrorText(int code) { return code != 0 ? std::strerror(code) : "the file could not be written"; }

std::string FormatSaveFailures(const std::vector<SaveFailure>& failures) {
  if (failures.empty()) return std::string();
  std::string text = failures.size() == 1 ? "A settings file could not be saved; its changes of this run are lost:\n"
                                          : "Some settings files could not be saved; their changes of this run are lost:\n";
  for (const SaveFailure& f : failures) text += "\n" + f.path + ": " + f.reason;
  return text;
}

}  // namespace brindle
