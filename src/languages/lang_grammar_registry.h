#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/lang_grammar.h"
#include "languages/content_checks.h"

// Types up to this one are the shipped languages; above it, the user's own.
constexpr int32_t CUSTOM_LANG_TYPE_BASE = 10000;

struct CLangGrammarEntry {
  int32_t type = -1;  // -1 until the registry numbers it
  std::string name;
  std::unique_ptr<CLangGrammar> grammar;
  // What tells this language's files from others of the same name; null
  // when it has none.
  std::shared_ptr<const CContentChecks> contentChecks;

  // The name, or "[Customized]: " and the name for the user's own languages.
  std::string DisplayName() const;
};

// The language grammars of the process, ordered by language type. Usable as
// a plain object (tests, the command-line counter) and as the one process-wide
// instance of the application.
class CLangGrammarRegistry {
 public:
  using EntryMap = std::map<int32_t, std::unique_ptr<CLangGrammarEntry>>;

  CLangGrammarRegistry();
  virtual ~CLangGrammarRegistry();
  CLangGrammarRegistry(const CLangGrammarRegistry&) = delete;
  CLangGrammarRegistry& operator=(const CLangGrammarRegistry&) = delete;

  // The process-wide instance. The first call creates it and loads
  // ResolveDataFile("lang_grammar.xml", DATA_FILE_READ) into it.
  static CLangGrammarRegistry& GetInstance();
  // Creates the instance from an explicit file instead (before any
  // GetInstance call); false when it exists already.
  static bool InitInstance(const std::string& path);
  // Saves the instance to the user copy of lang_grammar.xml and destroys it:
  // the application's normal exit. When the grammar file could not be loaded
  // and the registry is empty, nothing is written, so that one start with
  // a broken installation does not leave an empty user copy that hides the
  // shipped languages for good.
  static void SaveAndDestroyInstance();
  // Destroys the instance without saving (the command-line counter, tests).
  static void DestroyInstance();

  // Takes the entry; numbers it when its type is negative; drops it (with a
  // trace line) when its type is taken.
  void AddGrammar(std::unique_ptr<CLangGrammarEntry> entry);
  const CLangGrammarEntry* FindGrammar(int32_t type) const;
  // Replaces the entry of the same type and takes ownership; when there is
  // none, nothing changes and `entry` stays with the caller (false). An
  // entry without content checks keeps those of the one it replaces.
  bool ReplaceGrammar(std::unique_ptr<CLangGrammarEntry>& entry);
  void RemoveGrammar(int32_t type);
  const EntryMap& GetEntries() const { return m_entries; }

  // Fills the registry from lang_grammar.xml. False (with a trace line, and
  // the reason in LastError()) when the file cannot be read or parsed.
  bool LoadGrammarFile(const std::string& path);
  // Writes every entry; the file is replaced atomically and its folder is
  // created when missing. False (with a trace line) on failure.
  bool SaveGrammarFile(const std::string& path) const;
  const std::string& LastError() const { return m_lastError; }
  // Whether the last LoadGrammarFile call failed.
  bool LoadFailed() const { return m_loadFailed; }

 private:
  // The number for a new language: one more than the largest type, at least
  // CUSTOM_LANG_TYPE_BASE + 1.
  int32_t NextCustomType() const;

  EntryMap m_entries;
  // No free number above the base lies below this one (see NextCustomType).
  mutable int32_t m_freeHint = CUSTOM_LANG_TYPE_BASE + 1;
  std::string m_lastError;
  bool m_loadFailed = false;
};
