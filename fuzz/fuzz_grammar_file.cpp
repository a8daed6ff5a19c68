// Loads arbitrary bytes as lang_grammar.xml. What loads must save, load
// again to the same languages, and save again to the same bytes.
#include "fuzz_support.h"
#include "languages/lang_grammar_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string input = FuzzScratchFile("lang_grammar.xml", bytes, size);
  CLangGrammarRegistry first;
  if (!first.LoadGrammarFile(input)) return 0;
  const std::string saved = FuzzScratchFolder() + "/saved.xml";
  FuzzCheck(first.SaveGrammarFile(saved), "a loaded registry saves");

  CLangGrammarRegistry second;
  FuzzCheck(second.LoadGrammarFile(saved), "a saved registry loads");
  FuzzCheck(first.GetEntries().size() == second.GetEntries().size(), "the same number of languages");
  for (const auto& [type, entry] : first.GetEntries()) {
    const CLangGrammarEntry* other = second.FindGrammar(type);
    FuzzCheck(other && other->name == entry->name, "the same names");
    FuzzCheck((other->contentChecks == nullptr) == (entry->contentChecks == nullptr) &&
                  (!entry->contentChecks || entry->contentChecks->Checks() == other->contentChecks->Checks()),
              "the same content checks");
  }
  const std::string again = FuzzScratchFolder() + "/again.xml";
  FuzzCheck(second.SaveGrammarFile(again), "a reloaded registry saves");
  FuzzCheck(FuzzReadFile(saved) == FuzzReadFile(again), "saving is stable");
  return 0;
}
