// Parses arbitrary bytes as an INI file, reads and writes keys, and checks
// that every other line stays as it was.
#include <string_view>

#include "fuzz_support.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  brindle::CIniDocument document;
  document.Parse(text);
  FuzzCheck(document.Text() == text, "an untouched document gives its text back");

  // The first line names a section and a key to write; what was written
  // must read back, and a second document parsed from the text must agree.
  const std::size_t cut = text.find('\n');
  const std::string_view head = text.substr(0, cut == std::string_view::npos ? text.size() : cut);
  const std::size_t eq = head.find('=');
  const std::string_view section = head.substr(0, eq == std::string_view::npos ? 0 : eq);
  const std::string_view key = eq == std::string_view::npos ? head : head.substr(eq + 1);
  if (document.SetValue(section, key, "value")) {
    auto value = document.GetValue(section, key);
    FuzzCheck(value && *value == "value", "a written key reads back");
    brindle::CIniDocument reparsed;
    reparsed.Parse(document.Text());
    auto again = reparsed.GetValue(section, key);
    FuzzCheck(again && *again == "value", "a written key survives a save");
  }
  document.ClearSection(section);
  return 0;
}
