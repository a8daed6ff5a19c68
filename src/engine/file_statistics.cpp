#include "engine/file_statistics.h"

#include <mutex>
#include <unordered_set>

namespace {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Every language name a record ever had. Nodes never move, so a record may
// keep a pointer to its name; nothing is removed, and there are only as many
// names as languages were ever defined in the run.
const std::string* InternedName(std::string_view name) {
  static std::mutex lock;
  static std::unordered_set<std::string, NameHash, std::equal_to<>>* names =
      new std::unordered_set<std::string, NameHash, std::equal_to<>>;
  std::lock_guard<std::mutex> guard(lock);
  auto it = names->find(name);
  if (it == names->end()) it = names->emplace(name).first;
  return &*it;
}

}  // namespace

const std::string& FileStatistics::NoLanguage() {
  static const std::string* none = new std::string;
  return *none;
}

void FileStatistics::SetPath(std::string fullPath) { path = std::move(fullPath); }

std::string_view FileStatistics::folder() const {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash + 1);
}

std::string_view FileStatistics::name() const {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

std::string_view FileStatistics::extension() const {
  const std::string_view file = name();
  const std::size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : file.substr(dot);
}

void FileStatistics::SetLanguage(std::string_view name) {
  if (name.empty()) {
    m_language = &NoLanguage();
    return;
  }
  // The files of one thread mostly come in runs of one language.
  thread_local const std::string* last = nullptr;
  if (!last || *last != name) last = InternedName(name);
  m_language = last;
}
