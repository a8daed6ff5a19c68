#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "languages/data_files.h"
#include "languages/lang_grammar_registry.h"
#include "platform/file_utils.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

std::string Fixture(const char* name) { return std::string(TALLYFOX_TEST_DATA) + "/languages/" + name; }

std::vector<int32_t> Types(const CLangGrammarRegistry& registry) {
  std::vector<int32_t> types;
  for (const auto& [type, entry] : registry.GetEntries()) types.push_back(type);
  return types;
}

const CLangGrammar& GrammarOf(const CLangGrammarRegistry& registry, int32_t type) {
  const CLangGrammarEntry* entry = registry.FindGrammar(type);
  EXPECT_NE(entry, nullptr) << type;
  EXPECT_NE(entry->grammar, nullptr) << type;
  return *entry->grammar;
}

TEST(GrammarFile, ReadsEveryLanguageWithItsTokensAndAttributeDefaults) {
  CLangGrammarRegistry registry;
  brindle::ScopedTraceCapture capture;
  ASSERT_TRUE(registry.LoadGrammarFile(Fixture("sample_grammar.xml"))) << registry.LastError();
  EXPECT_FALSE(registry.LoadFailed());

  // type="abc" gives 0; the duplicate 201 is dropped; the two languages
  // without a type are numbered after the largest type present.
  EXPECT_EQ(Types(registry), (std::vector<int32_t>{0, 201, 303, 801, 1201, 10001, 10002}));
  EXPECT_EQ(registry.FindGrammar(201)->name, "C");
  EXPECT_TRUE(capture.Contains("duplicate lang type [201] exists for lang [C] and [Duplicate of C]."));
  EXPECT_EQ(registry.FindGrammar(0)->name, "Bad type");
  EXPECT_EQ(registry.FindGrammar(10001)->name, "Mine");
  EXPECT_EQ(registry.FindGrammar(10002)->name, "Mine too");
  // Any tag is a language; entities are decoded.
  EXPECT_EQ(registry.FindGrammar(303)->name, "Any tag & <markup>");

  const CLangGrammar& c = GrammarOf(registry, 201);
  ASSERT_EQ(c.LineCommentCount(), 1);
  EXPECT_EQ(c.LineCommentAt(0).content, "//");
  EXPECT_EQ(c.LineCommentAt(0).startColumn, -1);
  EXPECT_TRUE(c.LineCommentAt(0).caseSensitive);
  ASSERT_EQ(c.EscapeCount(), 1);
  EXPECT_EQ(c.EscapeAt(0), "\\");
  ASSERT_EQ(c.BlockCommentCount(), 1);
  EXPECT_EQ(c.BlockCommentAt(0).start, "/*");
  EXPECT_EQ(c.BlockCommentAt(0).end, "*/");
  ASSERT_EQ(c.StringCount(), 1);
  EXPECT_EQ(c.StringAt(0).start, "\"");
  ASSERT_EQ(c.SingleCharacterCount(), 1);
  EXPECT_EQ(c.SingleCharacterAt(0).end, "'");

  // Children out of order are read kind by kind; odd attribute values.
  const CLangGrammar& batch = GrammarOf(registry, 801);
  ASSERT_EQ(batch.LineCommentCount(), 2);
  EXPECT_EQ(batch.LineCommentAt(0).content, "rem");
  EXPECT_EQ(batch.LineCommentAt(0).startColumn, -3);     // " -3x"
  EXPECT_FALSE(batch.LineCommentAt(0).caseSensitive);    // "FALSE"
  EXPECT_TRUE(batch.MatchLineComment("REM x", 0));
  EXPECT_EQ(batch.LineCommentAt(1).startColumn, 0);
  EXPECT_TRUE(batch.LineCommentAt(1).caseSensitive);     // "no"
  EXPECT_EQ(batch.BlockCommentCount(), 1);
  EXPECT_EQ(batch.StringCount(), 1);
  EXPECT_EQ(batch.EscapeCount(), 0);

  const CLangGrammar& markup = GrammarOf(registry, 303);
  EXPECT_EQ(markup.LineCommentAt(0).content, "<!--");
  EXPECT_TRUE(markup.LineCommentAt(0).caseSensitive);    // "0"
  ASSERT_EQ(markup.StringCount(), 2);
  EXPECT_EQ(markup.StringAt(0).start, "'");
  EXPECT_EQ(markup.StringAt(1).start, "\"");

  const CLangGrammar& empty = GrammarOf(registry, 0);
  EXPECT_EQ(empty.LineCommentCount() + empty.EscapeCount() + empty.BlockCommentCount() + empty.StringCount() +
                empty.SingleCharacterCount(),
            0);

  // Absent content, start or end attributes are empty tokens.
  const CLangGrammar& mineToo = GrammarOf(registry, 10002);
  EXPECT_EQ(mineToo.EscapeCount(), 0);
  ASSERT_EQ(mineToo.BlockCommentCount(), 1);
  EXPECT_EQ(mineToo.BlockCommentAt(0).start, "{");
  EXPECT_EQ(mineToo.BlockCommentAt(0).end, "");
  EXPECT_EQ(GrammarOf(registry, 10001).LineCommentAt(0).startColumn, 1);
}

TEST(GrammarFile, SavesInTypeOrderWithTheAttributesInTheirOrder) {
  TempDir dir;
  CLangGrammarRegistry registry;
  ASSERT_TRUE(registry.LoadGrammarFile(Fixture("sample_grammar.xml")));
  const std::string saved = dir / "dat/user/lang_grammar.xml";  // the folder does not exist yet
  ASSERT_TRUE(registry.SaveGrammarFile(saved));
  EXPECT_EQ(ReadFile(saved), ReadFile(Fixture("sample_grammar_saved.xml")));

  // Loading what was saved and saving it again gives the same document.
  CLangGrammarRegistry reloaded;
  ASSERT_TRUE(reloaded.LoadGrammarFile(saved));
  EXPECT_EQ(Types(reloaded), Types(registry));
  const std::string again = dir / "again.xml";
  ASSERT_TRUE(reloaded.SaveGrammarFile(again));
  EXPECT_EQ(ReadFile(again), ReadFile(saved));
}

TEST(GrammarFile, OddTokensSurviveASaveAndAReload) {
  const std::vector<std::string> tokens = {
      "\"",   "'",          "<!--",           "&",      "&amp;", "&#x41;", "a\"b'c<d>e&f",
      "\t",   "\x01\x1f",   "caf\xE9 \xC3",   "  spaced  ",        std::string(1 << 20, 'x'),
  };
  CLangGrammarRegistry registry;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    CLangGrammarBuilder builder;
    builder.AddLineComment(tokens[i], 0, false);
    builder.AddEscape(tokens[i]);
    builder.AddBlockComment(tokens[i], tokens[i]);
    builder.AddString(tokens[i], "end");
    builder.AddSingleCharacter("start", tokens[i]);
    auto entry = std::make_unique<CLangGrammarEntry>();
    entry->type = static_cast<int32_t>(100 + i);
    entry->name = tokens[i];
    entry->grammar = builder.TakeGrammar();
    registry.AddGrammar(std::move(entry));
  }
  TempDir dir;
  ASSERT_TRUE(registry.SaveGrammarFile(dir / "odd.xml"));
  CLangGrammarRegistry reloaded;
  ASSERT_TRUE(reloaded.LoadGrammarFile(dir / "odd.xml")) << reloaded.LastError();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    SCOPED_TRACE(i);
    const CLangGrammarEntry* entry = reloaded.FindGrammar(static_cast<int32_t>(100 + i));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, tokens[i]);
    const CLangGrammar& g = *entry->grammar;
    EXPECT_EQ(g.LineCommentAt(0).content, tokens[i]);
    EXPECT_EQ(g.LineCommentAt(0).startColumn, 0);
    EXPECT_FALSE(g.LineCommentAt(0).caseSensitive);
    EXPECT_EQ(g.EscapeAt(0), tokens[i]);
    EXPECT_EQ(g.BlockCommentAt(0).start, tokens[i]);
    EXPECT_EQ(g.BlockCommentAt(0).end, tokens[i]);
    EXPECT_EQ(g.StringAt(0).start, tokens[i]);
    EXPECT_EQ(g.SingleCharacterAt(0).end, tokens[i]);
  }
}

TEST(GrammarFile, BadFilesLeaveTheRegistryEmptyWithTheReason) {
  TempDir dir;
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir / "missing.xml", "No such file or directory"},
      {Fixture("empty_grammar.xml"), "Error document empty"},
      {Fixture("truncated_grammar.xml"), "Error"},
      {Fixture("mismatched_grammar.xml"), "Error reading end tag"},
      {Fixture("nul_byte_grammar.xml"), "NUL byte"},
      {dir.Write("spaces.xml", "  \n\t "), "Error document empty"},
      {dir.Write("text.xml", "C=201\nJava=202\n"), "Error"},
      {dir.MakeDir("folder.xml"), "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CLangGrammarRegistry registry;
    brindle::ScopedTraceCapture capture;
    EXPECT_FALSE(registry.LoadGrammarFile(c.path));
    EXPECT_TRUE(registry.LoadFailed());
    EXPECT_TRUE(registry.GetEntries().empty());
    EXPECT_NE(registry.LastError().find(c.reason), std::string::npos) << registry.LastError();
    EXPECT_TRUE(capture.Contains("Failed to load file " + c.path + ". Error=" + registry.LastError() + "."));
  }
}

// What a file may cost is bounded before anything is built from it: too many
// elements for its size, too many languages, too many tokens in one.
TEST(GrammarFile, FilesBeyondTheLimitsAreRefusedWithTheReason) {
  TempDir dir;
  const std::string head = "<header version=\"1.0.1.183\"/><lang_grammars>";
  const auto repeat = [](const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
  };
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"empty languages", head + repeat("<a/>", 20000) + "</lang_grammars>", "at most one per 16 bytes"},
      {"languages", head + repeat("<lang_grammar name=\"L\" />", kMaxLanguages + 1) + "</lang_grammars>",
       "more than 100000 languages"},
      {"tokens", head + "<lang_grammar name=\"Wide\">" +
                     repeat("<escape content=\"abc\" />", kMaxTokensPerLanguage + 1) + "</lang_grammar></lang_grammars>",
       "'Wide' holds more than 10000 tokens"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CLangGrammarRegistry registry;
    EXPECT_FALSE(registry.LoadGrammarFile(dir.Write(std::string(c.name) + ".xml", c.text)));
    EXPECT_TRUE(registry.LoadFailed());
    EXPECT_TRUE(registry.GetEntries().empty());
    EXPECT_NE(registry.LastError().find(c.reason), std::string::npos) << registry.LastError();
  }
  // At the limits the file loads.
  CLangGrammarRegistry registry;
  EXPECT_TRUE(registry.LoadGrammarFile(dir.Write(
      "wide.xml", head + "<lang_grammar name=\"Wide\" type=\"7\">" +
                      repeat("<escape content=\"abc\" />", kMaxTokensPerLanguage) + "</lang_grammar></lang_grammars>")))
      << registry.LastError();
  ASSERT_NE(registry.FindGrammar(7), nullptr);
  EXPECT_EQ(registry.FindGrammar(7)->grammar->EscapeCount(), static_cast<int>(kMaxTokensPerLanguage));
}

// References to characters above U+007F stand for their UTF-8 bytes (the
// file says it is UTF-8), and a save keeps the character.
TEST(GrammarFile, CharacterReferencesBecomeUtf8AndSurviveASave) {
  TempDir dir;
  const std::string path = dir.Write(
      "refs.xml",
      "<header version=\"1.0.1.183\"/><lang_grammars><!-- &#x263A; stays in a comment -->"
      "<lang_grammar name=\"Caf&#233;\" type=\"5\">"
      "<line_comment content=\"&#x263A;\" /><escape content=\"&#65;&#x42;\" />"
      "<block_comment start=\"&#x1F600;\" end=\"&#xD800;&#1114112;\" />"
      "<string start=\"&#x00A7;x\" end=\"&amp;#233;\" />"
      "</lang_grammar></lang_grammars>");
  CLangGrammarRegistry registry;
  ASSERT_TRUE(registry.LoadGrammarFile(path)) << registry.LastError();
  const CLangGrammarEntry* entry = registry.FindGrammar(5);
  ASSERT_NE(entry, nullptr);
  const CLangGrammar& g = *entry->grammar;
  EXPECT_EQ(entry->name, "Caf\xC3\xA9");
  EXPECT_EQ(g.LineCommentAt(0).content, "\xE2\x98\xBA");
  EXPECT_EQ(g.EscapeAt(0), "AB");
  EXPECT_EQ(g.BlockCommentAt(0).start, "\xF0\x9F\x98\x80");
  EXPECT_EQ(g.StringAt(0).start, "\xC2\xA7x");
  EXPECT_EQ(g.StringAt(0).end, "&#233;");  // an escaped ampersand is no reference

  ASSERT_TRUE(registry.SaveGrammarFile(dir / "saved.xml"));
  CLangGrammarRegistry reloaded;
  ASSERT_TRUE(reloaded.LoadGrammarFile(dir / "saved.xml")) << reloaded.LastError();
  const CLangGrammarEntry* again = reloaded.FindGrammar(5);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->name, entry->name);
  EXPECT_EQ(again->grammar->LineCommentAt(0).content, g.LineCommentAt(0).content);
  EXPECT_EQ(again->grammar->BlockCommentAt(0).start, g.BlockCommentAt(0).start);
  EXPECT_EQ(again->grammar->BlockCommentAt(0).end, g.BlockCommentAt(0).end);
  EXPECT_EQ(again->grammar->StringAt(0).end, "&#233;");
}

TEST(GrammarFile, ValidFilesWithoutLanguagesGiveAnEmptyRegistry) {
  TempDir dir;
  const std::string cases[] = {
      Fixture("header_only_grammar.xml"),
      dir.Write("other_root.xml", "<header version=\"1.0.1.183\"/><languages><lang_grammar type=\"1\"/></languages>"),
      dir.Write("no_children.xml", "<lang_grammars><!-- nothing --></lang_grammars>"),
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    CLangGrammarRegistry registry;
    EXPECT_TRUE(registry.LoadGrammarFile(path)) << registry.LastError();
    EXPECT_FALSE(registry.LoadFailed());
    EXPECT_TRUE(registry.GetEntries().empty());
  }
}

TEST(GrammarFile, ReadsBytesAsTheyStandAfterAByteOrderMarkAndCrLf) {
  // Written here rather than kept as a fixture, so that no checkout can
  // change its line ends.
  TempDir dir;
  const std::string path = dir.Write(
      "bom_crlf.xml",
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
      "<header version=\"1.0.1.183\" />\r\n<lang_grammars>\r\n<lang_grammar name=\"Caf\xE9 \xC3\" type=\"5\">\r\n"
      "<line_comment content=\"\xA7\" />\r\n</lang_grammar>\r\n</lang_grammars>\r\n");
  CLangGrammarRegistry registry;
  ASSERT_TRUE(registry.LoadGrammarFile(path)) << registry.LastError();
  const CLangGrammarEntry* entry = registry.FindGrammar(5);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name, "Caf\xE9 \xC3");
  EXPECT_EQ(entry->grammar->LineCommentAt(0).content, "\xA7");
}

TEST(GrammarFile, AFailedSaveIsTracedAndKeepsThePreviousFile) {
  TempDir dir;
  CLangGrammarRegistry registry;
  ASSERT_TRUE(registry.LoadGrammarFile(Fixture("sample_grammar.xml")));
  dir.Write("blocker", "not a folder");
  const std::string path = dir / "blocker/lang_grammar.xml";
  brindle::ScopedTraceCapture capture;
  EXPECT_FALSE(registry.SaveGrammarFile(path));
  EXPECT_TRUE(capture.Contains("Failed to save file " + path + ". Error in " + path + ": "));
  EXPECT_EQ(ReadFile(dir / "blocker"), "not a folder");
}

}  // namespace
