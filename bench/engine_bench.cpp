// Throughput of the line reader and of every counter, in bytes per second.
// The counters run over generated source text in memory (C-like code for the
// slash, block-flag, state-table and grammar counters, Basic-like code for
// the apostrophe counter); the reader runs over a large file on disk, read
// once beforehand so that it comes from the page cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/builtin_counters.h"
#include "engine/grammar_counter.h"
#include "engine/lang_grammar.h"
#include "engine/state_table_counter.h"
#include "platform/stdio_ex_file.h"

namespace {

constexpr std::size_t kTextSize = 16u << 20;

class TextMaker {
 public:
  explicit TextMaker(uint32_t seed) : m_rng(seed) {}

  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng); }

  std::string Word() {
    static const char* const words[] = {"count", "buffer", "index",  "result", "node",   "value",  "length",
                                        "item",  "data",   "offset", "state",  "config", "handle", "size",
                                        "name",  "list",   "next",   "entry",  "total",  "flags"};
    std::string w = words[Pick(std::size(words))];
    if (Pick(3) == 0) w += std::string("_") + words[Pick(std::size(words))];
    return w;
  }

  std::string Words(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
      if (i) out += ' ';
      out += Word();
    }
    return out;
  }

  std::string Number() { return std::to_string(Pick(1000)); }
  std::string Indent(std::size_t depth) { return std::string(4 * depth, ' '); }

 private:
  std::mt19937 m_rng;
};

// C-like code: declarations, statements with strings and character
// literals, trailing and whole-line comments, block comments over lines.
std::string MakeCText(std::size_t size) {
  TextMaker t(12345);
  std::string text;
  text.reserve(size + 256);
  while (text.size() < size) {
    const std::string in = t.Indent(1 + t.Pick(3));
    switch (t.Pick(16)) {
      case 0:
        text += "#include <" + t.Word() + ".h>\n";
        break;
      case 1:
        text += "static int " + t.Word() + "(struct " + t.Word() + " *" + t.Word() + ", const char *" +
                t.Word() + ")\n{\n";
        break;
      case 2:
        text += in + "if (" + t.Word() + " == NULL || " + t.Word() + "->" + t.Word() + " > " + t.Number() +
                ") {\n" + in + "    return -1;\n" + in + "}\n";
        break;
      case 3:
        text += in + "for (i = 0; i < " + t.Word() + "; ++i) {\n" + in + "    " + t.Word() +
                "[i] = " + t.Word() + "[i] * " + t.Number() + " / " + t.Word() + ";\n" + in + "}\n";
        break;
      case 4:
        text += in + "printf(\"%s: %d items\\n\", " + t.Word() + ", " + t.Word() + ");\n";
        break;
      case 5:
        text += in + t.Word() + " = " + t.Word() + "(" + t.Word() + ", \"" + t.Words(3) + "\");\n";
        break;
      case 6:
        text += in + t.Word() + " += " + t.Number() + "; // " + t.Words(4) + "\n";
        break;
      case 7:
        text += in + "// " + t.Words(6) + "\n";
        break;
      case 8:
        text += "/*\n * " + t.Words(7) + "\n * " + t.Words(5) + "\n */\n";
        break;
      case 9:
        text += in + "char c = '" + std::string(1, static_cast<char>('a' + t.Pick(26))) + "', e = '\\n';\n";
        break;
      case 10:
        text += in + "/* " + t.Words(3) + " */ " + t.Word() + " = " + t.Word() + ";\n";
        break;
      case 11:
        text += "\n";
        break;
      case 12:
        text += in + "return " + t.Word() + " ? " + t.Word() + " : " + t.Number() + ";\n}\n\n";
        break;
      default:
        text += in + "int " + t.Word() + " = " + t.Word() + "->" + t.Word() + " + " + t.Number() + ";\n";
        break;
    }
  }
  return text;
}

// Basic-like code: statements, apostrophe comments, strings with quotes.
std::string MakeBasicText(std::size_t size) {
  TextMaker t(54321);
  std::string text;
  text.reserve(size + 256);
  while (text.size() < size) {
    const std::string in = t.Indent(1 + t.Pick(2));
    switch (t.Pick(10)) {
      case 0:
        text += "Private Function " + t.Word() + "(ByVal " + t.Word() + " As Long) As String\n";
        break;
      case 1:
        text += in + "Dim " + t.Word() + " As Integer\n";
        break;
      case 2:
        text += in + t.Word() + " = \"" + t.Words(3) + "\"  ' " + t.Words(3) + "\n";
        break;
      case 3:
        text += in + "' " + t.Words(6) + "\n";
        break;
      case 4:
        text += in + "If " + t.Word() + " > " + t.Number() + " Then\n" + in + "    " + t.Word() + " = " +
                t.Word() + " + 1\n" + in + "End If\n";
        break;
      case 5:
        text += in + "MsgBox \"It's " + t.Words(2) + "\", vbOKOnly\n";
        break;
      case 6:
        text += "\n";
        break;
      case 7:
        text += "End Function\n\n";
        break;
      default:
        text += in + t.Word() + " = " + t.Word() + "(" + t.Word() + ", " + t.Number() + ")\n";
        break;
    }
  }
  return text;
}

// TALLYFOX_BENCH_C_TEXT may name a file of real C-like source (for example
// some system headers put together) to count instead of the generated text.
std::string LoadCText() {
  if (const char* path = std::getenv("TALLYFOX_BENCH_C_TEXT"); path && *path) {
    std::string text;
    if (std::FILE* f = std::fopen(path, "rb")) {
      char buffer[1 << 16];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
      std::fclose(f);
    }
    if (!text.empty()) return text;
    std::fprintf(stderr, "cannot read %s; using generated text\n", path);
  }
  return MakeCText(kTextSize);
}

const std::string& CText() {
  static const std::string text = LoadCText();
  return text;
}

const std::string& BasicText() {
  static const std::string text = MakeBasicText(kTextSize);
  return text;
}

// Bytes per second (in units of 1024), decimal megabytes per second, and the
// mean line length of the text, which drives the cost per byte.
void SetThroughput(benchmark::State& state, const std::string& text, std::size_t copies = 1) {
  const double size = static_cast<double>(text.size()) * static_cast<double>(copies);
  const double bytes = static_cast<double>(state.iterations()) * size;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["decimal_MB"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
  static std::map<const std::string*, double> lineLengths;  // texts are static; count each once
  auto [it, added] = lineLengths.try_emplace(&text, 0.0);
  if (added) {
    const auto lines = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
    it->second = lines > 0 ? static_cast<double>(text.size()) / lines : 0.0;
  }
  state.counters["bytes/line"] = benchmark::Counter(it->second);
}

template <typename MakeCounter>
void RunCounter(benchmark::State& state, const std::string& text, MakeCounter make) {
  for (auto _ : state) {
    FileStatistics record;
    auto counter = make(record);
    CStdioExFile file;
    file.OpenMemory(text);
    counter->CountLines(file);
    benchmark::DoNotOptimize(record.totalLines);
    benchmark::DoNotOptimize(record.codeLines);
  }
  SetThroughput(state, text);
}

void BM_SlashCommentCounter(benchmark::State& state) {
  RunCounter(state, CText(),
             [](FileStatistics& r) { return std::make_unique<CSlashCommentCounter>(r, 255); });
}

void BM_BlockFlagCounter(benchmark::State& state) {
  RunCounter(state, CText(), [](FileStatistics& r) { return std::make_unique<CBlockFlagCounter>(r); });
}

void BM_StateTableCounter(benchmark::State& state) {
  RunCounter(state, CText(), [](FileStatistics& r) { return std::make_unique<CStateTableCounter>(r); });
}

void BM_ApostropheCommentCounter(benchmark::State& state) {
  RunCounter(state, BasicText(),
             [](FileStatistics& r) { return std::make_unique<CApostropheCommentCounter>(r, 255); });
}

void BM_LeadingTokenCounter(benchmark::State& state) {
  RunCounter(state, CText(),
             [](FileStatistics& r) { return std::make_unique<CLeadingTokenCounter>(r, 255, "#"); });
}

std::unique_ptr<CLangGrammar> MakeCGrammar() {
  CLangGrammarBuilder builder;
  builder.AddLineComment("//", -1, true);
  builder.AddEscape("\\");
  builder.AddBlockComment("/*", "*/");
  builder.AddString("\"", "\"");
  builder.AddSingleCharacter("'", "'");
  return builder.TakeGrammar();
}

// The same language in the list form, with a second string pair as a raw
// string language might have.
std::unique_ptr<CLangGrammar> MakeCListGrammar() {
  CLangGrammarBuilder builder;
  builder.AddLineComment("//", -1, true);
  builder.AddEscape("\\");
  builder.AddBlockComment("/*", "*/");
  builder.AddString("\"", "\"");
  builder.AddString("R\"(", ")\"");
  builder.AddSingleCharacter("'", "'");
  return builder.TakeGrammar();
}

// The same language with block comments that nest (Rust, Swift, Kotlin):
// the scan that keeps a depth.
std::unique_ptr<CLangGrammar> MakeNestedGrammar() {
  CLangGrammarBuilder builder;
  builder.AddLineComment("//", -1, true);
  builder.AddEscape("\\");
  TokenPair block{"/*", "*/"};
  block.nested = true;
  builder.AddBlockComment(block);
  builder.AddString("\"", "\"");
  builder.AddSingleCharacter("'", "'");
  return builder.TakeGrammar();
}

void BM_GrammarCounterC(benchmark::State& state) {
  const auto grammar = MakeCGrammar();
  RunCounter(state, CText(),
             [&](FileStatistics& r) { return std::make_unique<CGrammarCounter>(*grammar, r, 255); });
}

void BM_GrammarCounterCListForm(benchmark::State& state) {
  const auto grammar = MakeCListGrammar();
  RunCounter(state, CText(),
             [&](FileStatistics& r) { return std::make_unique<CGrammarCounter>(*grammar, r, 255); });
}

void BM_GrammarCounterNested(benchmark::State& state) {
  const auto grammar = MakeNestedGrammar();
  RunCounter(state, CText(),
             [&](FileStatistics& r) { return std::make_unique<CGrammarCounter>(*grammar, r, 255); });
}

// A file of about 512 MB of C-like text in $TMPDIR, removed at exit.
class DiskFile {
 public:
  static constexpr std::size_t kCopies = 32;

  DiskFile() {
    const char* base = std::getenv("TMPDIR");
    m_path =
        std::string(base && *base ? base : "/tmp") + "/tallyfox-bench-" + std::to_string(::getpid()) + ".c";
    std::FILE* f = std::fopen(m_path.c_str(), "wb");
    if (!f) return;
    const std::string& chunk = CText();
    bool ok = true;
    for (std::size_t i = 0; i < kCopies && ok; ++i)
      ok = std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
      std::remove(m_path.c_str());
      return;
    }
    m_size = kCopies * chunk.size();
  }
  ~DiskFile() {
    if (m_size) std::remove(m_path.c_str());
  }
  const std::string& Path() const { return m_path; }
  std::size_t Size() const { return m_size; }

 private:
  std::string m_path;
  std::size_t m_size = 0;
};

std::size_t ReadAllLines(const std::string& path) {
  CStdioExFile file;
  if (!file.Open(path)) return 0;
  std::size_t lines = 0;
  std::string_view line;
  while (file.ReadLine(line)) ++lines;
  return lines;
}

void BM_ReaderOnDisk(benchmark::State& state) {
  static const DiskFile file;
  if (file.Size() == 0) {
    state.SkipWithError("cannot write the benchmark file");
    return;
  }
  ReadAllLines(file.Path());  // into the page cache
  for (auto _ : state) benchmark::DoNotOptimize(ReadAllLines(file.Path()));
  SetThroughput(state, CText(), DiskFile::kCopies);
}

void BM_ReaderInMemory(benchmark::State& state) {
  const std::string& text = CText();
  for (auto _ : state) {
    CStdioExFile file;
    file.OpenMemory(text);
    std::size_t lines = 0;
    std::string_view line;
    while (file.ReadLine(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  SetThroughput(state, text);
}

}  // namespace

BENCHMARK(BM_ReaderOnDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlashCommentCounter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockFlagCounter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateTableCounter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApostropheCommentCounter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeadingTokenCounter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrammarCounterC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrammarCounterCListForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrammarCounterNested)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
