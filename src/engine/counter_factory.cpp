#include "engine/counter_factory.h"

#include <cerrno>
#include <new>

#include "app/options.h"
#include "engine/builtin_counters.h"
#include "engine/grammar_counter.h"
#include "engine/state_table_counter.h"
#include "filters/file_type_rules.h"
#include "languages/lang_grammar_registry.h"
#include "platform/trace.h"

namespace {

std::unique_ptr<CLineCounter> CreateBuiltinCounter(int32_t languageType, FileStatistics& record, int32_t mode) {
  switch (languageType) {
    case 101:
      return std::make_unique<CApostropheCommentCounter>(record, mode);
    case 201:
    case 203:
    case 204:
    case 901:
      return std::make_unique<CSlashCommentCounter>(record, mode);
    case 801:
      return std::make_unique<CLeadingTokenCounter>(record, mode, ";");
    case 1201:
      return std::make_unique<CLeadingTokenCounter>(record, mode, "#");
    case 2601:
      return std::make_unique<CStateTableCounter>(record);
    case 2602:
      return std::make_unique<CBlockFlagCounter>(record);
    default:
      return nullptr;
  }
}

}  // namespace

std::unique_ptr<CLineCounter> CreateCounter(int32_t languageType, FileStatistics& record, int32_t mode,
                                            const CLangGrammarRegistry& registry) {
  // The user's own languages never take a built-in counter, even one whose
  // number they happen to reuse.
  if (languageType <= CUSTOM_LANG_TYPE_BASE) {
    if (auto counter = CreateBuiltinCounter(languageType, record, mode)) return counter;
  }
  const CLangGrammarEntry* entry = registry.FindGrammar(languageType);
  if (!entry || !entry->grammar) return nullptr;
  return std::make_unique<CGrammarCounter>(*entry->grammar, record, mode);
}

std::unique_ptr<CLineCounter> CreateCounter(int32_t languageType, FileStatistics& record, int32_t mode) {
  return CreateCounter(languageType, record, mode, CLangGrammarRegistry::GetInstance());
}

namespace {

std::unique_ptr<FileStatistics> NewRecord(const std::string& path, const CFileTypeRule& rule) {
  auto record = std::make_unique<FileStatistics>();
  record->SetPath(path);
  record->languageType = rule.languageType;
  record->SetLanguage(rule.languageName);
  return record;
}

}  // namespace

namespace {

// Runs `count` on the counter of the rule's language; a file that runs out
// of memory is marked as not counted.
template <class Count>
std::unique_ptr<FileStatistics> CountWith(const std::string& path, const CFileTypeRule& rule,
                                          const CLangGrammarRegistry& registry, int32_t mode, Count count) {
  auto record = NewRecord(path, rule);
  if (auto counter = CreateCounter(rule.languageType, *record, mode, registry)) {
    try {
      count(*counter);
    } catch (const std::bad_alloc&) {
      brindle::Trace("Out of memory counting %s", path.c_str());
      MarkNotCounted(*record, ENOMEM);
    }
  } else {
    brindle::Trace("File[%s], Lang[%s:%d]\n", path.c_str(), rule.languageName.c_str(), rule.languageType);
  }
  return record;
}

}  // namespace

std::unique_ptr<FileStatistics> CountOneFile(const std::string& path, const CFileTypeRule& rule,
                                             const CLangGrammarRegistry& registry, int32_t mode) {
  return CountWith(path, rule, registry, mode, [](CLineCounter& counter) { counter.CountFile(); });
}

std::unique_ptr<FileStatistics> CountOneOpenFile(const std::string& path, const CFileTypeRule& rule,
                                                 CStdioExFile& file, std::string_view head,
                                                 const CLangGrammarRegistry& registry, int32_t mode) {
  auto record = CountWith(path, rule, registry, mode, [&](CLineCounter& counter) { counter.CountOpened(file, head); });
  file.Close();
  return record;
}

std::unique_ptr<FileStatistics> CountOneBuffer(const std::string& path, std::string_view data, const CFileTypeRule& rule,
                                               const CLangGrammarRegistry& registry, int32_t mode) {
  auto record = NewRecord(path, rule);
  if (auto counter = CreateCounter(rule.languageType, *record, mode, registry)) {
    CStdioExFile file;
    file.OpenMemory(data);
    counter->CountLines(file);
  }
  return record;
}

std::unique_ptr<FileStatistics> CountOneFile(const std::string& path, const CFileTypeRule& rule) {
  return CountOneFile(path, rule, CLangGrammarRegistry::GetInstance(), GetOptions().StatisticsMode);
}
