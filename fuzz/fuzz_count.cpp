// Counts arbitrary bytes with every built-in counter and with the shipped
// grammars, in every statistics mode, and checks the counts add up; checks
// that reading the bytes as a file in small blocks, long lines in parts,
// counts the same; and checks the state-table counter against its table
// stepped byte by byte.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/counter_factory.h"
#include "engine/state_table_counter.h"
#include "engine/state_table_reference.h"
#include "languages/lang_grammar_registry.h"
#include "platform/stdio_ex_file.h"

namespace {

const CLangGrammarRegistry& Registry() {
  static CLangGrammarRegistry* registry = [] {
    auto* r = new CLangGrammarRegistry;
    if (!r->LoadGrammarFile(TALLYFOX_SOURCE_DIR "/data/dat/default/lang_grammar.xml")) std::abort();
    return r;
  }();
  return *registry;
}

const std::vector<int32_t>& Types() {
  static const std::vector<int32_t> types = [] {
    std::vector<int32_t> t;
    for (const auto& [type, entry] : Registry().GetEntries()) t.push_back(type);
    return t;
  }();
  return types;
}

std::size_t CountLines(std::string_view data) {
  if (data == "\xEF\xBB\xBF") return 1;                            // the mark alone is one empty line
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);  // not text of the file
  std::size_t lines = 0;
  for (char c : data) lines += c == '\n';
  return lines + (!data.empty() && data.back() != '\n');
}

// The input as a file, for the reader's own reads (an anonymous file in
// memory, rewritten for each input).
std::string AsFile(std::string_view data) {
  static const int fd = ::memfd_create("fuzz_count", 0);
  if (fd < 0 || ::ftruncate(fd, 0) != 0) std::abort();
  if (!data.empty() && ::pwrite(fd, data.data(), data.size(), 0) != static_cast<ssize_t>(data.size())) std::abort();
  return "/proc/self/fd/" + std::to_string(fd);
}

void Check(bool ok, const char* what, int32_t type, int32_t mode) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s (type %d, mode %d)\n", what, type, mode);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 2) return 0;
  const auto& types = Types();
  const int32_t type = types[bytes[0] % types.size()];
  const int32_t mode = bytes[1] & 0x1F;
  const std::string_view data(reinterpret_cast<const char*>(bytes + 2), size - 2);

  FileStatistics record;
  auto counter = CreateCounter(type, record, mode, Registry());
  if (!counter) return 0;
  CStdioExFile file;
  file.OpenMemory(data);
  counter->CountLines(file);

  const auto lines = static_cast<int64_t>(CountLines(data));
  Check(record.totalLines == lines, "total lines", type, mode);
  for (int32_t n : {record.codeLines, record.commentLines, record.blankLines, record.mixedLines}) {
    Check(n >= 0 && n <= record.totalLines, "a count outside 0..lines", type, mode);
  }
  // The same bytes read from a file a few bytes at a time.
  static constexpr std::size_t kBlocks[] = {4, 7, 16, 61};
  FileStatistics parts;
  auto again = CreateCounter(type, parts, mode, Registry());
  CStdioExFile small(kBlocks[(bytes[1] >> 5) % 4]);
  small.SetLongLineParts(true);
  Check(small.Open(AsFile(data)), "opening the file", type, mode);
  again->CountLines(small);
  Check(parts.totalLines == record.totalLines && parts.codeLines == record.codeLines &&
            parts.commentLines == record.commentLines && parts.blankLines == record.blankLines &&
            parts.mixedLines == record.mixedLines,
        "long lines counted in parts", type, mode);
  // Every input also checks the state table's shortcuts against its steps.
  FileStatistics table;
  CStateTableCounter tableCounter(table);
  CStdioExFile whole;
  whole.OpenMemory(data);
  tableCounter.CountLines(whole);
  FileStatistics stepped;
  engine_test::StepEveryByte(data, stepped);
  Check(stepped.totalLines == table.totalLines && stepped.codeLines == table.codeLines &&
            stepped.commentLines == table.commentLines && stepped.blankLines == table.blankLines &&
            stepped.mixedLines == table.mixedLines,
        "the state table stepped byte by byte", 2601, 255);
  return 0;
}
