#include "languages/data_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/file_utils.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunningAsRoot;
using testing_support::TempDir;

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string WithHeader(const std::string& headerElement) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n" + headerElement +
         "\n<lang_grammars />\n";
}

struct VersionCase {
  const char* text;
  bool ok;
  uint32_t packed;
  int32_t build;
};

TEST(DataFileVersion, ParsesFourNumbersAndRejectsTheRest) {
  const VersionCase cases[] = {
      {"1.0.1.183", true, 0x01000100u, 183},
      {"1.0.0.1", true, 0x01000000u, 1},
      {"0.9.9.9", true, 0x00090900u, 9},
      {"2.5.0.7", true, 0x02050000u, 7},
      {"255.255.255.2147483647", true, 0xFFFFFF00u, 2147483647},
      {" 1. 0.1x.5", true, 0x01000100u, 5},  // C-library conversion of each piece
      {"1..1.1", true, 0x01000100u, 1},      // an empty piece is a zero
      {"1.0.1.0", false, 0, 0},
      {"1.0.1.-4", false, 0, 0},
      {"1.0.1", false, 0, 0},
      {"1.0.1.2.3", false, 0, 0},
      {"256.0.0.1", false, 0, 0},
      {"1.-1.0.1", false, 0, 0},
      {"", false, 0, 0},
      {"abc", false, 0, 0},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t packed = 0xDEADBEEF;
    int32_t build = -7;
    EXPECT_EQ(ParseDataFileVersion(c.text, packed, build), c.ok);
    if (c.ok) {
      EXPECT_EQ(packed, c.packed);
      EXPECT_EQ(build, c.build);
    }
  }
}

struct ResolveCase {
  const char* name;
  std::optional<std::string> userCopy;  // none: no user copy
  bool picksUser;
};

TEST(ResolveDataFile, ReadModeTakesTheUserCopyOnlyWithAnAcceptedHeader) {
  const std::string ok = WithHeader("<header version=\"1.0.1.183\" />");
  const ResolveCase cases[] = {
      {"current", ok, true},
      {"1.0.0.1", "<header version=\"1.0.0.1\"/><lang_grammars/>", true},
      {"2.5.0.7", "<header version=\"2.5.0.7\"/>", true},
      {"1.255 minor", "<header version=\"1.255.0.1\"/>", true},
      {"header after content", "<lang_grammars/><header version=\"1.0.1.183\"/>", true},
      {"0.9.9.9", "<header version=\"0.9.9.9\"/>", false},
      {"0.255.255.1", "<header version=\"0.255.255.1\"/>", false},
      {"build 0", "<header version=\"1.0.1.0\"/>", false},
      {"three parts", "<header version=\"1.0.1\"/>", false},
      {"five parts", "<header version=\"1.0.1.2.3\"/>", false},
      {"major 256", "<header version=\"256.0.0.1\"/>", false},
      {"no header", "<?xml version=\"1.0\" ?><lang_grammars/>", false},
      {"no version", "<header/><lang_grammars/>", false},
      {"header nested", "<lang_grammars><header version=\"1.0.1.183\"/></lang_grammars>", false},
      {"damaged xml", "<header version=\"1.0.1.183\"/><lang_grammars><lang_grammar></lang_grammars>", false},
      {"empty file", "", false},
      {"binary", std::string("<header version=\"1.0.1.183\"/>\0\x01\x02", 32), false},
      {"missing", std::nullopt, false},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir app;
    if (c.userCopy) app.Write("dat/user/lang_grammar.xml", *c.userCopy);
    const std::string expected =
        app.path() + (c.picksUser ? "/dat/user/lang_grammar.xml" : "/dat/default/lang_grammar.xml");
    EXPECT_EQ(ResolveDataFile("lang_grammar.xml", DATA_FILE_READ, app.path()), expected);
  }
}

TEST(ResolveDataFile, TracesTheVersionOfAUserCopy) {
  TempDir app;
  const std::string user = app.Write("dat/user/filter_tree.xml", WithHeader("<header version=\"1.0.1.183\"/>"));
  brindle::ScopedTraceCapture capture;
  EXPECT_EQ(ResolveDataFile("filter_tree.xml", DATA_FILE_READ, app.path()), user);
  EXPECT_TRUE(capture.Contains("File: [" + user + "], Version: [01000100], Build: [183]\n"));
}

TEST(ResolveDataFile, UserDefaultAndUnknownModes) {
  TempDir app;
  EXPECT_EQ(ResolveDataFile("preferences.ini", DATA_FILE_USER, app.path()), app / "dat/user/preferences.ini");
  EXPECT_FALSE(brindle::FileExists(app / "dat/user/preferences.ini"));
  EXPECT_EQ(ResolveDataFile("filter_tree.xml", DATA_FILE_DEFAULT, app.path()), app / "dat/default/filter_tree.xml");
  EXPECT_EQ(ResolveDataFile("filter_tree.xml", 3, app.path()), "");
  EXPECT_EQ(ResolveDataFile("filter_tree.xml", -1, app.path()), "");

  const std::string saved = AppFolder();
  SetAppFolder(app.path());
  EXPECT_EQ(ResolveDataFile("lang_grammar.xml", DATA_FILE_USER), app / "dat/user/lang_grammar.xml");
  SetAppFolder(saved);
}

TEST(AppFolder, ExecutableFolderWhenTheDataIsBesideItElseItsParent) {
  TempDir root;
  root.Write("installed/dat/default/filter_tree.xml", "<x/>");
  root.Write("tree/dat/default/filter_tree.xml", "<x/>");
  root.MakeDir("tree/bin");
  root.Write("other/bin/dat/default/lang_grammar.xml", "<x/>");  // not the test file
  const struct {
    std::string exe;
    std::string folder;
  } cases[] = {
      {root / "installed/tallyfox", root / "installed"},
      {root / "tree/bin/tallyfox", root / "tree"},
      {root / "tree/bin//tallyfox", root / "tree"},
      {root / "other/bin/tallyfox", root / "other"},
      {root / "nowhere/deeper/bin/tallyfox", root / "nowhere/deeper"},  // the parent is not tested
      {"/tallyfox", ""},
      {"tallyfox", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    EXPECT_EQ(AppFolderForExecutable(c.exe), c.folder);
  }
}

TEST(DataFolders, BesideInstalledOrNotFoundWithTheUserFolderWhereItBelongs) {
  TempDir root;
  root.Write("tree/dat/default/filter_tree.xml", "<x/>");
  root.MakeDir("tree/dat/user");
  root.MakeDir("tree/bin");
  root.Write("portable/dat/default/filter_tree.xml", "<x/>");  // no dat/user
  root.Write("usr/share/tallyfox/filter_tree.xml", "<x/>");
  root.MakeDir("usr/bin");
  root.Write("both/dat/default/filter_tree.xml", "<x/>");  // the old layout wins
  root.Write("both/share/tallyfox/filter_tree.xml", "<x/>");
  const std::string config = root / "home/.config/tallyfox";
  using Kind = DataFolders::Kind;
  const struct {
    std::string exe;
    Kind kind;
    std::string app, defaults, user, help;
  } cases[] = {
      {root / "tree/bin/tallyfox", Kind::Beside, root / "tree", root / "tree/dat/default", root / "tree/dat/user",
       root / "tree/help"},
      {root / "portable/tallyfox-cli", Kind::Beside, root / "portable", root / "portable/dat/default", config,
       root / "portable/help"},
      {root / "usr/bin/tallyfox", Kind::Installed, root / "usr", root / "usr/share/tallyfox", config,
       root / "usr/share/tallyfox/help"},
      {root / "both/bin/tallyfox", Kind::Beside, root / "both", root / "both/dat/default", config, root / "both/help"},
      {root / "home/bin/tallyfox-cli", Kind::NotFound, root / "home", root / "home/dat/default", config,
       root / "home/help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    const DataFolders f = DataFoldersForExecutable(c.exe, "", root / "home");
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.app, c.app);
    EXPECT_EQ(f.defaults, c.defaults);
    EXPECT_EQ(f.user, c.user);
    EXPECT_EQ(f.help, c.help);
  }
}

TEST(DataFolders, UserConfigFolderFollowsTheConfigurationHome) {
  const struct {
    const char* configHome;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/x/conf", "/home/u", "/x/conf/tallyfox"},
      {"/x/conf/", "/home/u", "/x/conf/tallyfox"},
      {"", "/home/u", "/home/u/.config/tallyfox"},
      {"relative/conf", "/home/u/", "/home/u/.config/tallyfox"},  // a relative value is not used
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.configHome) + " | " + c.home);
    EXPECT_EQ(UserConfigFolder(c.configHome, c.home), c.folder);
  }
  // Without $HOME the account's home folder is used, never the file system root.
  const std::string fallback = UserConfigFolder("", "");
  EXPECT_NE(fallback, "/.config/tallyfox");
  EXPECT_EQ(fallback.substr(fallback.size() - std::string("/.config/tallyfox").size()), "/.config/tallyfox");
}

TEST(DataFolders, ResolverAndLoaderUseTheProcessFoldersAndBuiltInFiles) {
  TempDir root;
  const DataFolders saved = GetDataFolders();
  DataFolders folders;
  folders.app = root / "usr";
  folders.defaults = root / "usr/share/tallyfox";
  folders.user = root / "config/tallyfox";
  folders.help = folders.defaults + "/help";
  folders.kind = DataFolders::Kind::Installed;
  SetDataFolders(folders);
  EXPECT_EQ(ResolveDataFile("filter_tree.xml", DATA_FILE_READ), root / "usr/share/tallyfox/filter_tree.xml");
  EXPECT_EQ(ResolveDataFile("preferences.ini", DATA_FILE_USER), root / "config/tallyfox/preferences.ini");
  root.Write("config/tallyfox/filter_tree.xml", WithHeader("<header version=\"1.0.1.183\"/>"));
  EXPECT_EQ(ResolveDataFile("filter_tree.xml", DATA_FILE_READ), root / "config/tallyfox/filter_tree.xml");
  // Installed data is found: the built-in copies are not wanted.
  static const unsigned char kTree[] = "<?xml version=\"1.0\" ?>\n<header version=\"1.0.1.183\" />\n<tree n=\"1\" />\n";
  static const BuiltInDataFile kFiles[] = {{"filter_tree.xml", kTree, sizeof kTree - 1}};
  RegisterBuiltInDataFiles(kFiles, 1);
  EXPECT_FALSE(UseBuiltInDataWhenNoneFound());

  folders.kind = DataFolders::Kind::NotFound;
  SetDataFolders(folders);
  ASSERT_TRUE(UseBuiltInDataWhenNoneFound());
  EXPECT_EQ(GetDataFolders().defaults, kBuiltInFolder);
  EXPECT_EQ(ResolveDataFile("filter_tree.xml", DATA_FILE_DEFAULT), std::string(kBuiltInFolder) + "/filter_tree.xml");
  TiXmlDocument document;
  std::string error;
  ASSERT_TRUE(LoadDataDocument(document, std::string(kBuiltInFolder) + "/filter_tree.xml", error)) << error;
  ASSERT_NE(document.FirstChildElement("tree"), nullptr);
  EXPECT_STREQ(document.FirstChildElement("tree")->Attribute("n"), "1");
  // A name that is not built in is an ordinary missing file.
  EXPECT_FALSE(LoadDataDocument(document, std::string(kBuiltInFolder) + "/lang_grammar.xml", error));
  EXPECT_EQ(FindBuiltInDataFile("x" + std::string(kBuiltInFolder) + "/filter_tree.xml"), nullptr);
  RegisterBuiltInDataFiles(nullptr, 0);
  SetDataFolders(saved);
}

TEST(AppFolder, RealTestBinaryInBuildBinFindsTheBuildFolder) {
  // The test runs from build/bin, which holds no dat/ of its own.
  char resolved[PATH_MAX];
  ASSERT_NE(::realpath(TALLYFOX_BINARY_DIR, resolved), nullptr);
  ASSERT_FALSE(brindle::FileExists(std::string(resolved) + "/bin/dat/default/filter_tree.xml"));
  const std::string saved = AppFolder();
  FindAppFolder();
  EXPECT_EQ(AppFolder(), resolved);
  SetAppFolder(saved);
}

TEST(LoadDataDocument, RefusesWhatIsNotAReadableXmlTextFile) {
  TempDir dir;
  const std::string huge = dir / "huge.xml";
  {
    const std::string head = "<header version=\"1.0.1.183\"/>";
    testing_support::WriteFile(huge, head);
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kMaxDataFileSize) + 1), 0);  // sparse
  }
  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {dir / "missing.xml", "Failed to open file: No such file or directory"},
      {dir.MakeDir("folder.xml"), "Failed to open file: Is a directory"},
      {huge, "too large"},
      {dir.Write("nul.xml", std::string("<a/>\0<b/>", 9)), "NUL byte"},
      {dir.Write("empty.xml", ""), "Error document empty"},
      {dir.Write("bad.xml", "<a>\n<b>\n</a>"), "(line 3, column 1)"},
      // Deep enough to overflow the parser's stack if it were parsed.
      {dir.Write("deep.xml", Repeat("<a>", 200000) + Repeat("</a>", 200000)), "nested more than 256 levels"},
      {dir.Write("deep_open.xml", "<header version=\"1.0.1.183\"/>" + Repeat("<a x='1'>", 257)), "nested more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TiXmlDocument document;
    std::string error;
    EXPECT_FALSE(LoadDataDocument(document, c.path, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(LoadDataDocument, NestingCountsOnlyOpenElements) {
  TempDir dir;
  // Siblings, closed elements, comments, declarations and quoted '>' do not
  // add to the depth; 256 levels are still read.
  const std::string text = "<?xml version=\"1.0\" ?><!DOCTYPE x><!-- " + Repeat("<c>", 300) + " -->" +
                           Repeat("<a v=\"x>y\">", 255) + Repeat("<b/>", 1000) + "<d><![CDATA[" +
                           Repeat("<e>", 300) + "]]></d>" + Repeat("</a>", 255);
  const std::string path = dir.Write("wide.xml", text);
  TiXmlDocument document;
  std::string error;
  EXPECT_TRUE(LoadDataDocument(document, path, error)) << error;
}

TEST(LoadDataDocument, TakesBytesAsTheyStandAndSkipsAByteOrderMark) {
  TempDir dir;
  // Bytes that are not UTF-8 must neither be decoded nor swallow the quote
  // that closes the value.
  const std::string path = dir.Write("latin1.xml",
                                     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
                                     "<a v=\"caf\xE9\" w=\"\xC3\" x=\"a\r\nb\" />\r\n");
  TiXmlDocument document;
  std::string error;
  ASSERT_TRUE(LoadDataDocument(document, path, error)) << error;
  const TiXmlElement* a = document.FirstChildElement("a");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->Attribute("v"), "caf\xE9");
  EXPECT_STREQ(a->Attribute("w"), "\xC3");
  EXPECT_STREQ(a->Attribute("x"), "a\nb");
}

TiXmlDocument CurrentDocument(const char* marker) {
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
  AddDataFileHeader(document);
  auto* content = new TiXmlElement("content");
  content->SetAttribute("marker", marker);
  document.LinkEndChild(content);
  return document;
}

TEST(SaveDataDocument, CreatesTheUserFolderAndWritesTheHeader) {
  TempDir app;
  const std::string path = app / "dat/user/filter_tree.xml";
  std::string error;
  ASSERT_TRUE(SaveDataDocument(CurrentDocument("new"), path, error)) << error;
  EXPECT_EQ(ReadFile(path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
            "<header version=\"1.0.1.183\" />\n"
            "<content marker=\"new\" />\n");
  EXPECT_TRUE(IsAcceptedDataFile(path));
  EXPECT_FALSE(brindle::FileExists(path + ".bak"));
}

TEST(SaveDataDocument, KeepsAPreviousCopyThatWouldNotBeReadAsBak) {
  const struct {
    const char* name;
    std::string previous;
    bool kept;
  } cases[] = {
      {"accepted", WithHeader("<header version=\"1.0.1.183\"/>"), false},
      {"truncated", "<header version=\"1.0.1.183\"/><lang_grammars><lang_gr", true},
      {"old release", WithHeader("<header version=\"0.9.9.9\"/>"), true},
      {"no header", "<lang_grammars><lang_grammar name=\"mine\" /></lang_grammars>", true},
      {"binary", std::string("\x7f" "ELF\0\0\0", 7), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir app;
    const std::string path = app.Write("dat/user/lang_grammar.xml", c.previous);
    std::string error;
    ASSERT_TRUE(SaveDataDocument(CurrentDocument("new"), path, error)) << error;
    EXPECT_NE(ReadFile(path).find("marker=\"new\""), std::string::npos);
    EXPECT_EQ(brindle::FileExists(path + ".bak"), c.kept);
    if (c.kept) {
      EXPECT_EQ(ReadFile(path + ".bak"), c.previous);
    }
  }
}

TEST(SaveDataDocument, KeepsEvenAPreviousCopyThatCannotBeRead) {
  TempDir app;
  const std::string path = app.Write("dat/user/lang_grammar.xml", "private bytes");
  // Writable but not readable: a copy without write permission is refused.
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  std::string error;
  ASSERT_TRUE(SaveDataDocument(CurrentDocument("new"), path, error)) << error;
  ::chmod((path + ".bak").c_str(), 0600);
  EXPECT_EQ(ReadFile(path + ".bak"), "private bytes");
}

// A user copy that is a link (to a copy kept under version control, say)
// stays a link: the file it names is replaced, and a copy that would not be
// read back is kept beside that file.
TEST(SaveDataDocument, ALinkedCopyStaysALink) {
  TempDir app;
  const std::string real = app.Write("mine/lang_grammar.xml", "<lang_grammars>no header</lang_grammars>");
  const std::string path = app.MakeDir("dat/user") + "/lang_grammar.xml";
  ASSERT_EQ(::symlink("../../mine/lang_grammar.xml", path.c_str()), 0);
  std::string error;
  ASSERT_TRUE(SaveDataDocument(CurrentDocument("new"), path, error)) << error;
  struct stat st;
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_NE(ReadFile(real).find("marker=\"new\""), std::string::npos);
  EXPECT_EQ(ReadFile(real + ".bak"), "<lang_grammars>no header</lang_grammars>");
  EXPECT_FALSE(brindle::FileExists(path + ".bak"));
}

TEST(SaveDataDocument, AReadOnlyCopyIsRefusedAndKept) {
  TempDir app;
  const std::string previous = "<lang_grammars>mine</lang_grammars>";
  const std::string path = app.Write("dat/user/lang_grammar.xml", previous);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::string error;
  EXPECT_FALSE(SaveDataDocument(CurrentDocument("new"), path, error));
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), previous);
  EXPECT_FALSE(brindle::FileExists(path + ".bak"));
}

TEST(SaveDataDocument, AFailedSaveLeavesThePreviousCopy) {
  TempDir app;
  const std::string previous = WithHeader("<header version=\"1.0.1.183\"/>");
  const std::string path = app.Write("dat/user/lang_grammar.xml", previous);
  std::string error;

  // The target is a folder: nothing can replace it.
  const std::string folder = app.MakeDir("dat/user/filter_tree.xml");
  EXPECT_FALSE(SaveDataDocument(CurrentDocument("new"), folder, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(brindle::IsDirectory(folder));

  // The parent is a file: the folder cannot be made.
  app.Write("blocker", "x");
  EXPECT_FALSE(SaveDataDocument(CurrentDocument("new"), app / "blocker/lang_grammar.xml", error));
  EXPECT_EQ(ReadFile(app / "blocker"), "x");

  if (RunningAsRoot()) GTEST_SKIP() << "root writes into read-only folders";
  ASSERT_EQ(::chmod((app / "dat/user").c_str(), 0555), 0);
  EXPECT_FALSE(SaveDataDocument(CurrentDocument("new"), path, error));
  ::chmod((app / "dat/user").c_str(), 0755);
  EXPECT_EQ(ReadFile(path), previous);
}

}  // namespace
