#include "platform/file_replacer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/file_utils.h"
#include "support/temp_dir.h"

namespace {

using brindle::CFileReplacer;
using testing_support::FolderEntries;
using testing_support::ReadFile;
using testing_support::TempDir;
using Failure = CFileReplacer::Failure;

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool Replace(const std::string& path, std::string_view content, CFileReplacer& file) {
  return file.Open(path) && file.Write(content) && file.Commit();
}

// Saving through a link writes the file the link names, in that file's own
// folder; the link itself stays a link.
TEST(FileReplacer, LinksAreFollowedAndStayLinks) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;  // makes "link" in the folder
    const char* target;                        // the file that must get the bytes
  };
  const std::vector<Case> cases = {
      {"relative",
       [](const TempDir& d) {
         d.Write("real/data.ini", "old");
         ASSERT_EQ(::symlink("real/data.ini", (d / "link").c_str()), 0);
       },
       "real/data.ini"},
      {"absolute",
       [](const TempDir& d) {
         d.Write("real/data.ini", "old");
         ASSERT_EQ(::symlink((d / "real/data.ini").c_str(), (d / "link").c_str()), 0);
       },
       "real/data.ini"},
      {"chain, relative to each link's folder",
       [](const TempDir& d) {
         d.Write("a/b/data.ini", "old");
         ASSERT_EQ(::symlink("b/data.ini", (d / "a/hop").c_str()), 0);
         ASSERT_EQ(::symlink("a/hop", (d / "link").c_str()), 0);
       },
       "a/b/data.ini"},
      {"dangling: the name it points at is created",
       [](const TempDir& d) {
         d.MakeDir("real");
         ASSERT_EQ(::symlink("real/new.ini", (d / "link").c_str()), 0);
       },
       "real/new.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    CFileReplacer file;
    ASSERT_TRUE(Replace(dir / "link", "new", file)) << file.Describe("link");
    EXPECT_TRUE(IsLink(dir / "link"));
    EXPECT_EQ(ReadFile(dir / c.target), "new");
    EXPECT_EQ(ReadFile(dir / "link"), "new");
    EXPECT_EQ(file.Target().substr(file.Target().size() - std::strlen(c.target)), c.target);
  }
}

TEST(FileReplacer, LinkLoopIsRefused) {
  TempDir dir;
  ASSERT_EQ(::symlink("b", (dir / "a").c_str()), 0);
  ASSERT_EQ(::symlink("a", (dir / "b").c_str()), 0);
  CFileReplacer file;
  EXPECT_FALSE(file.Open(dir / "a"));
  EXPECT_EQ(file.GetFailure(), Failure::Resolve);
  EXPECT_EQ(file.Error(), ELOOP);
  EXPECT_TRUE(IsLink(dir / "a"));
}

// What may not be replaced is refused before anything is opened: a pipe
// without a reader would block, a device or a folder is not ours to replace,
// and a file without write permission is refused even for root.
TEST(FileReplacer, RefusesWhatIsNotAWritableRegularFile) {
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // returns the path to save to
    Failure failure;
  };
  const std::vector<Case> cases = {
      {"read-only file",
       [](const TempDir& d) {
         const std::string path = d.Write("report.csv", "old");
         ::chmod(path.c_str(), 0444);
         return path;
       },
       Failure::ReadOnly},
      {"link to a read-only file",
       [](const TempDir& d) {
         const std::string path = d.Write("report.csv", "old");
         ::chmod(path.c_str(), 0444);
         ::symlink("report.csv", (d / "link").c_str());
         return d / "link";
       },
       Failure::ReadOnly},
      {"pipe",
       [](const TempDir& d) {
         ::mkfifo((d / "fifo").c_str(), 0600);
         return d / "fifo";
       },
       Failure::NotRegular},
      {"device", [](const TempDir&) { return std::string("/dev/null"); }, Failure::NotRegular},
      {"folder", [](const TempDir& d) { return d.MakeDir("folder"); }, Failure::NotRegular},
      {"socket",
       [](const TempDir& d) {
         const std::string path = d / "sock";
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         ::close(fd);
         return path;
       },
       Failure::NotRegular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = c.make(dir);
    const std::vector<std::string> before = FolderEntries(dir.path());
    CFileReplacer file;
    EXPECT_FALSE(file.Open(path));
    EXPECT_EQ(file.GetFailure(), c.failure);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Describe("shown").empty());
    EXPECT_EQ(file.Describe("shown").find(".XXXXXX"), std::string::npos);
    EXPECT_EQ(FolderEntries(dir.path()), before);
  }
  TempDir dir;
  const std::string readOnly = dir.Write("r.csv", "old");
  ::chmod(readOnly.c_str(), 0444);
  CFileReplacer file;
  EXPECT_FALSE(file.Open(readOnly));
  EXPECT_EQ(file.Describe("r.csv"), "cannot replace 'r.csv': it is read-only");
  EXPECT_EQ(ReadFile(readOnly), "old");
}

TEST(FileReplacer, AFailedWriteKeepsThePreviousFileAndLeavesNothingBehind) {
  TempDir dir;
  const std::string path = dir.Write("report.csv", "previous report");
  CFileReplacer file;
  {
    testing_support::FileSizeLimit limit(4096);
    ASSERT_TRUE(file.Open(path));
    EXPECT_FALSE(file.Write(std::string(10000, 'x')));
  }
  EXPECT_EQ(file.GetFailure(), Failure::Write);
  EXPECT_EQ(file.Error(), EFBIG);
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(ReadFile(path), "previous report");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"report.csv"});
}

TEST(FileReplacer, AnUncommittedFileIsRemoved) {
  TempDir dir;
  const std::string path = dir.Write("data.xml", "old");
  {
    CFileReplacer file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.Write("half"));
    EXPECT_EQ(FolderEntries(dir.path()).size(), 2u);
  }
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"data.xml"});
  EXPECT_EQ(ReadFile(path), "old");
}

TEST(FileReplacer, PendingTemporaryFilesCanBeRemovedFromASignalHandler) {
  TempDir dir;
  CFileReplacer file;
  ASSERT_TRUE(file.Open(dir / "report.html"));
  ASSERT_TRUE(file.Write("<HTML>"));
  ASSERT_EQ(FolderEntries(dir.path()).size(), 1u);
  brindle::RemovePendingTemporaryFiles();
  EXPECT_TRUE(FolderEntries(dir.path()).empty());
  file.Abort();  // after the handler: nothing left to do, and no harm
  EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

TEST(FileReplacer, KeepsTheModeOfTheReplacedFileAndHandlesLongNames) {
  TempDir dir;
  const std::string path = dir.Write(std::string(250, 'n') + ".ini", "old");
  ::chmod(path.c_str(), 0640);
  CFileReplacer file;
  ASSERT_TRUE(Replace(path, "new", file)) << file.Describe(path);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(FolderEntries(dir.path()).size(), 1u);
}

// The folder cannot take a new file, but the file itself could be written:
// the file is never written in place.
TEST(FileReplacer, NoTemporaryFileMeansNoWrite) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root may create files in any folder";
  TempDir dir;
  const std::string folder = dir.MakeDir("locked");
  const std::string path = dir.Write("locked/report.csv", "old");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  CFileReplacer file;
  EXPECT_FALSE(file.Open(path));
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(file.GetFailure(), Failure::Temporary);
  EXPECT_EQ(file.Error(), EACCES);
  EXPECT_NE(file.Describe("report.csv").find("nothing was written"), std::string::npos);
  EXPECT_EQ(ReadFile(path), "old");
}

}  // namespace
