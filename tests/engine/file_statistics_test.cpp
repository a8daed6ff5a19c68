#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "counting.h"
#include "engine/line_counter.h"

namespace {

using engine_test::Counts;
using engine_test::CountsOf;

struct PathCase {
  std::string path, folder, name, extension;
};

TEST(FileStatistics, SetPathSplitsFolderNameAndExtension) {
  const PathCase cases[] = {
      {"/src/sub/main.c", "/src/sub/", "main.c", ".c"},
      {"/src/Makefile", "/src/", "Makefile", ""},
      {"/main.c", "/", "main.c", ".c"},
      {"/home/u/.profile", "/home/u/", ".profile", ".profile"},
      {"/x/archive.tar.gz", "/x/", "archive.tar.gz", ".gz"},
      {"/x.d/README", "/x.d/", "README", ""},  // a dot in a folder is no extension
      {"/x/file.", "/x/", "file.", "."},
      {"main.c", "", "main.c", ".c"},
      {"/x/y/", "/x/y/", "", ""},
      {"/x/we\\ird name.C", "/x/", "we\\ird name.C", ".C"},
  };
  for (const PathCase& c : cases) {
    FileStatistics record;
    record.SetPath(c.path);
    EXPECT_EQ(record.path, c.path);
    EXPECT_EQ(record.folder(), c.folder) << c.path;
    EXPECT_EQ(record.name(), c.name) << c.path;
    EXPECT_EQ(record.extension(), c.extension) << c.path;
    EXPECT_EQ(CountsOf(record), Counts{}) << "counts start at zero";
  }
}

TEST(FileStatistics, FolderNameAndExtensionFollowThePathWhateverSetIt) {
  FileStatistics record;
  EXPECT_EQ(record.folder(), "");
  EXPECT_EQ(record.name(), "");
  EXPECT_EQ(record.extension(), "");
  record.SetPath("/a/b.c");
  record.path = "/x/y/z.txt";
  EXPECT_EQ(record.folder(), "/x/y/");
  EXPECT_EQ(record.name(), "z.txt");
  EXPECT_EQ(record.extension(), ".txt");
  // A copy reads its own path, not the original's.
  FileStatistics copy = record;
  record.SetPath("/other/README");
  EXPECT_EQ(copy.name(), "z.txt");
  EXPECT_EQ(record.extension(), "");
}

TEST(FileStatistics, RecordsOfOneLanguageShareOneCopyOfItsName) {
  FileStatistics none;
  EXPECT_EQ(none.language(), "");
  // Names set on several threads at once, as the counting threads do.
  const std::vector<std::string> names = {"C", "Python", "A language with a long name, longer than a short string"};
  std::vector<std::vector<FileStatistics>> records(4);
  std::vector<std::thread> threads;
  for (auto& mine : records) {
    threads.emplace_back([&mine, &names] {
      for (int i = 0; i < 300; ++i) {
        mine.emplace_back();
        mine.back().SetLanguage(names[static_cast<std::size_t>(i) % names.size()]);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string* shared = &records[0][k].language();
    for (const auto& mine : records) {
      for (std::size_t i = k; i < mine.size(); i += names.size()) {
        ASSERT_EQ(mine[i].language(), names[k]);
        EXPECT_EQ(&mine[i].language(), shared) << names[k];
      }
    }
  }
  // A record keeps its name through copies, and an empty name is none.
  FileStatistics copy = records[1][1];
  EXPECT_EQ(copy.language(), "Python");
  copy.SetLanguage("");
  EXPECT_EQ(copy.language(), "");
  EXPECT_EQ(records[1][1].language(), "Python");
}

struct TallyCase {
  int32_t mode;
  Counts mixed;           // after AddMixed()
  Counts blankInComment;  // after AddBlankInBlockComment()
  Counts blankInString;   // after AddBlankInString()
};

TEST(LineCounter, TallyRulesFollowTheMode) {
  const TallyCase cases[] = {
      {255, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 1}},
      {248, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}},
      {StatisticsMode::MixedAsCode, {0, 1, 0, 1, 0}, {0, 0, 0, 0, 1}, {0, 1, 0, 0, 0}},
      {StatisticsMode::MixedAsComment | StatisticsMode::BlankInBlockCommentAsComment,
       {0, 0, 1, 1, 0},
       {0, 0, 1, 0, 0},
       {0, 1, 0, 0, 0}},
      {255 & ~StatisticsMode::BlankInStringAsBlank, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}, {0, 1, 0, 0, 0}},
  };
  for (const TallyCase& c : cases) {
    SCOPED_TRACE(c.mode);
    FileStatistics a, b, d;
    CLineCounter(a, c.mode).AddMixed();
    CLineCounter(b, c.mode).AddBlankInBlockComment();
    CLineCounter(d, c.mode).AddBlankInString();
    EXPECT_EQ(CountsOf(a), c.mixed);
    EXPECT_EQ(CountsOf(b), c.blankInComment);
    EXPECT_EQ(CountsOf(d), c.blankInString);
  }
}

TEST(LineCounter, AddLineAddsOneToEachBitAndZeroToTotalOnly) {
  FileStatistics record;
  CLineCounter counter(record, 255);
  counter.AddLine(0);
  EXPECT_EQ(CountsOf(record), (Counts{1, 0, 0, 0, 0}));
  counter.AddLine(LineClass::Code | LineClass::Blank | LineClass::Mixed);
  EXPECT_EQ(CountsOf(record), (Counts{1, 1, 0, 1, 1}));
  counter.AddLine(LineClass::Comment);
  EXPECT_EQ(CountsOf(record), (Counts{1, 1, 1, 1, 1}));
}

TEST(LineCounter, CountsStopAtTheLargest32BitValueInsteadOfWrapping) {
  FileStatistics record;
  record.totalLines = INT32_MAX;
  record.codeLines = INT32_MAX - 1;
  CLineCounter counter(record, 255);
  counter.AddLine(0);
  counter.AddLine(LineClass::Code);
  counter.AddLine(LineClass::Code);
  EXPECT_EQ(record.totalLines, INT32_MAX);
  EXPECT_EQ(record.codeLines, INT32_MAX);
}

TEST(LineCounter, TrimLineRemovesTheSixWhiteSpaceBytesAtBothEnds) {
  EXPECT_EQ(TrimLine(" \t\r\n\v\fx y\f\v\n\r\t "), "x y");
  EXPECT_EQ(TrimLine(" \t \r"), "");
  EXPECT_EQ(TrimLine(""), "");
  // NUL and bytes above 127 are not white space.
  EXPECT_EQ(TrimLine(std::string_view("\0 a \xA0", 5)), std::string_view("\0 a \xA0", 5));
}

}  // namespace
