#include "platform/stdio_ex_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

std::vector<std::string> ReadAll(CStdioExFile& file) {
  std::vector<std::string> lines;
  std::string_view line;
  while (file.ReadLine(line)) lines.emplace_back(line);
  return lines;
}

struct LinesCase {
  std::string content;
  std::vector<std::string> lines;
};

class ReadLineTest : public testing::TestWithParam<LinesCase> {};

TEST_P(ReadLineTest, FromFileAndFromMemory) {
  const LinesCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.Write("f.txt", c.content);

  CStdioExFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(ReadAll(file), c.lines);
  EXPECT_EQ(file.Error(), 0);

  CStdioExFile memory;
  memory.OpenMemory(c.content);
  EXPECT_EQ(ReadAll(memory), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLineTest,
    testing::Values(LinesCase{"", {}}, LinesCase{"a", {"a"}}, LinesCase{"a\n", {"a"}},
                    LinesCase{"a\nb", {"a", "b"}}, LinesCase{"a\r\nb\r\n", {"a", "b"}},
                    LinesCase{"\n\n", {"", ""}}, LinesCase{"\r\n", {""}}, LinesCase{"\r", {""}},
                    LinesCase{"a\rb\n", {"a\rb"}}, LinesCase{"x\r\r\n", {"x\r"}},
                    LinesCase{std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
                    LinesCase{"last\r", {"last"}},
                    // A byte order mark starts the file, not its first line.
                    LinesCase{"\xEF\xBB\xBF// c\nx\n", {"// c", "x"}}, LinesCase{"\xEF\xBB\xBF", {""}},
                    LinesCase{"\xEF\xBB\xBFx\n", {"x"}}, LinesCase{"\xEF\xBB\xBF\n", {""}},
                    LinesCase{"\xEF\xBB\xBF\r\n", {""}}, LinesCase{"a\n\xEF\xBB\xBF", {"a", "\xEF\xBB\xBF"}},
                    LinesCase{"\xEF\xBB", {"\xEF\xBB"}}));

TEST(StdioExFile, LinesLongerThanTheReadSize) {
  // Lines that straddle reads and lines many times the buffer size.
  TempDir dir;
  std::string content;
  std::vector<std::string> expected;
  for (std::size_t len : {std::size_t{10}, CStdioExFile::kReadSize - 1, CStdioExFile::kReadSize,
                          CStdioExFile::kReadSize + 7, 5 * CStdioExFile::kReadSize + 3, std::size_t{0}}) {
    std::string line(len, 'x');
    if (!line.empty()) line[len / 2] = 'y';
    expected.push_back(line);
    content += line;
    content += (expected.size() % 2) ? "\r\n" : "\n";
  }
  const std::string path = dir.Write("long.txt", content);
  CStdioExFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(ReadAll(file), expected);
}

TEST(StdioExFile, OpenFailuresGiveTheSystemError) {
  TempDir dir;
  CStdioExFile file;
  EXPECT_FALSE(file.Open(dir / "missing.c"));
  EXPECT_EQ(file.Error(), ENOENT);
  EXPECT_FALSE(file.ErrorText().empty());

  EXPECT_FALSE(file.Open(dir.path()));
  EXPECT_EQ(file.Error(), EISDIR);

  const std::string fifo = dir / "pipe.c";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(file.Open(fifo));  // must not block
  EXPECT_EQ(file.Error(), EINVAL);

  std::string_view line;
  EXPECT_FALSE(file.ReadLine(line));
}

TEST(StdioExFile, UnreadableFileWhenNotRoot) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root reads everything";
  TempDir dir;
  const std::string path = dir.Write("secret.c", "x\n");
  ::chmod(path.c_str(), 0);
  CStdioExFile file;
  EXPECT_FALSE(file.Open(path));
  EXPECT_EQ(file.Error(), EACCES);
}

TEST(StdioExFile, ReopenStartsAfresh) {
  TempDir dir;
  const std::string a = dir.Write("a", "1\n2\n");
  const std::string b = dir.Write("b", "3");
  CStdioExFile file;
  ASSERT_TRUE(file.Open(a));
  std::string_view line;
  ASSERT_TRUE(file.ReadLine(line));
  ASSERT_TRUE(file.Open(b));
  EXPECT_EQ(ReadAll(file), std::vector<std::string>{"3"});
}

}  // namespace
