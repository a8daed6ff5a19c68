// The window and tallyfox-cli count one small repository alike: the files
// Git ignores, the excluded folders, overlapping folders and a revision.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/source_folders.h"
#include "app/ui/add_revision_dlg.h"
#include "cli_process.h"
#include "filters/filter_tree.h"
#include "job/ui/qt_count_host.h"
#include "job/ui/start_count.h"
#include "json_value.h"
#include "languages/lang_grammar_registry.h"
#include "reports/result_table.h"
#include "reports/summary.h"
#include "support/git_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::GitOk;
using testing_support::TempDir;
using Strings = std::vector<std::string>;

constexpr int32_t kLanguage = 10902;

// "path lines code comment mixed blank" for every file, sorted.
// Runs the window's events until the panel's count has ended (at most 20 s).
bool CountEnds(const QWidget* panel) {
  QElapsedTimer timer;
  timer.start();
  while (RunningCount(panel) && timer.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QTest::qSleep(1);
  }
  return RunningCount(panel) == nullptr;
}

Strings FromTable(const CResultTable& table) {
  Strings rows;
  for (int r = 0; r < table.GetRowCount(); ++r) {
    const FileStatistics& f = table.GetRowRecord(r);
    rows.push_back(f.path + " " + std::to_string(f.totalLines) + " " + std::to_string(f.codeLines) + " " +
                   std::to_string(f.commentLines) + " " + std::to_string(f.mixedLines) + " " +
                   std::to_string(f.blankLines));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

Strings FromJson(const std::string& text) {
  Strings rows;
  cli_test::JsonValue doc;
  EXPECT_TRUE(cli_test::ParseJson(text, doc)) << text;
  for (const cli_test::JsonValue& f : doc["files"].items) {
    rows.push_back(f["path"].text + " " + std::to_string(f["lines"].integer) + " " +
                   std::to_string(f["code"].integer) + " " + std::to_string(f["comment"].integer) + " " +
                   std::to_string(f["mixed"].integer) + " " + std::to_string(f["blank"].integer));
  }
  return rows;
}

TEST(AppAndCli, CountARepositoryAlike) {
  TempDir dir;
  const std::string repo = dir.MakeDir("repo");
  GitOk(repo, {"init", "-q"});
  dir.Write("repo/.gitignore", "build/\n*.gen.c\n");
  dir.Write("repo/a.c", "int a;\n// one\n\n");
  dir.Write("repo/b.gen.c", "int generated;\n");
  dir.Write("repo/build/out.c", "int out;\n");
  dir.Write("repo/build/kept.c", "int kept; // tracked though ignored\n");
  dir.Write("repo/vendor/v.c", "int v;\n");
  dir.Write("repo/sub/s.c", "/* s */\nint s;\n");
  GitOk(repo, {"add", "-A"});
  GitOk(repo, {"add", "-f", "build/kept.c"});
  GitOk(repo, {"commit", "-q", "-m", "first"});
  GitOk(repo, {"tag", "v1"});
  dir.Write("repo/a.c", "int a;\nint changed;\n");
  dir.Write("repo/sub/new.c", "int n;\n");

  CLangGrammarRegistry& registry = CLangGrammarRegistry::GetInstance();
  if (!registry.FindGrammar(kLanguage)) {
    auto entry = std::make_unique<CLangGrammarEntry>();
    entry->type = kLanguage;
    entry->name = "Agree C";
    CLangGrammarBuilder builder;
    builder.AddLineComment("//", -1, true);
    builder.AddBlockComment("/*", "*/");
    entry->grammar = builder.TakeGrammar();
    registry.AddGrammar(std::move(entry));
  }
  CFilterTree tree;
  CFilterTreeItem* root = tree.InsertItem(nullptr, FILTER_KIND_ROOT, "All", "", CHECK_CHECKED);
  CFilterTreeItem* group =
      tree.InsertItem(root, FILTER_KIND_LANGUAGE, "Agree C", std::to_string(kLanguage), CHECK_CHECKED);
  tree.InsertItem(group, FILTER_KIND_FILE, "Sources", "*.c", CHECK_CHECKED);
  tree.RecomputeGroupStates(true);
  const std::string grammarFile = dir / "lang_grammar.xml";
  const std::string filtersFile = dir / "filter_tree.xml";
  ASSERT_TRUE(registry.SaveGrammarFile(grammarFile));
  ASSERT_TRUE(tree.SaveFilterTree(filtersFile));

  // The window: Git's rules on, each file once, "vendor" never entered; the
  // repository, a folder inside it, and its first commit.
  const COptions saved = GetOptions();
  GetOptions().SearchIncludeSubFolders = 1;
  GetOptions().StatisticsMode = 255;
  GetOptions().SkipGitIgnored = 1;
  GetOptions().CountEachFileOnce = 1;
  GetOptions().ExcludedFolders = {"vendor"};
  CSourceFolderList folders;
  COptions scratch;
  folders.AddSourceFolder(repo, CSourceFolderList::kChecked, scratch);
  folders.AddSourceFolder(repo + "/sub", CSourceFolderList::kChecked, scratch);
  folders.AddSourceFolder(RevisionRow(repo, "v1"), CSourceFolderList::kChecked, scratch);
  QWidget window;
  auto* panel = new QWidget(&window);
  window.show();
  CResultTable table;
  CSummary summary;
  CountWindow count;
  count.panel = panel;
  count.folders = &folders;
  count.filterTree = &tree;
  count.table = &table;
  count.clearResults = [&] { table.ClearRows(); };
  count.countFinished = [&](int32_t files) { summary.UpdateSummary(table, files); };
  ASSERT_NE(StartCountIn(count), nullptr);
  ASSERT_TRUE(CountEnds(panel));
  GetOptions() = saved;
  const Strings app = FromTable(table);

  // The command line, the same settings as options.
  const Strings common = {"--grammar", grammarFile, "--filters", filtersFile, "--mode", "255", "--subfolders",
                          "-q", "--json", "--exclude-dir", "vendor"};
  Strings disk = common;
  disk.insert(disk.end(), {repo, repo + "/sub"});
  const cli_test::CliRun onDisk = cli_test::RunCli(disk);
  ASSERT_EQ(onDisk.status, 0) << onDisk.err;
  Strings rev = common;
  rev.insert(rev.end(), {"--rev", "v1", repo});
  const cli_test::CliRun atRevision = cli_test::RunCli(rev);
  ASSERT_EQ(atRevision.status, 0) << atRevision.err;
  Strings cli = FromJson(onDisk.out);
  const Strings revisionFiles = FromJson(atRevision.out);
  cli.insert(cli.end(), revisionFiles.begin(), revisionFiles.end());
  std::sort(cli.begin(), cli.end());

  EXPECT_EQ(app, cli);
  // On disk a.c (as changed), build/kept.c, sub/s.c, sub/new.c; at v1 a.c,
  // build/kept.c and sub/s.c: ignored, excluded and repeated files are gone.
  EXPECT_EQ(app.size(), 7u);
  for (const std::string& row : app) {
    EXPECT_EQ(row.find("vendor"), std::string::npos) << row;
    EXPECT_EQ(row.find("gen.c"), std::string::npos) << row;
    EXPECT_EQ(row.find("out.c"), std::string::npos) << row;
  }
}

// A name two languages share: the window's count job and the command line
// choose by content alike, and both leave every file to the first language
// with the setting off.
TEST(AppAndCli, ChooseTheLanguageOfASharedNameAlike) {
  TempDir dir;
  const std::string src = dir.MakeDir("src");
  dir.Write("src/plain.shr", "value = 1\n");
  dir.Write("src/marked.shr", "#pragma second\nvalue = 2 // two\n");
  dir.Write("src/first.shr", "@first\n#pragma second\n");

  CLangGrammarRegistry& registry = CLangGrammarRegistry::GetInstance();
  const struct {
    int32_t type;
    const char* name;
    const char* sign;
    int32_t weight;
  } languages[] = {{10903, "Shared First", "@first", 2}, {10904, "Shared Second", "#pragma second", 1}};
  CFilterTree tree;
  CFilterTreeItem* root = tree.InsertItem(nullptr, FILTER_KIND_ROOT, "All", "", CHECK_CHECKED);
  for (const auto& language : languages) {
    if (!registry.FindGrammar(language.type)) {
      auto entry = std::make_unique<CLangGrammarEntry>();
      entry->type = language.type;
      entry->name = language.name;
      CLangGrammarBuilder builder;
      builder.AddLineComment("//", -1, true);
      entry->grammar = builder.TakeGrammar();
      std::string error;
      entry->contentChecks = CContentChecks::Build({ContentCheck{language.sign, language.weight, true}}, error);
      ASSERT_NE(entry->contentChecks, nullptr) << error;
      registry.AddGrammar(std::move(entry));
    }
    CFilterTreeItem* group =
        tree.InsertItem(root, FILTER_KIND_LANGUAGE, language.name, std::to_string(language.type), CHECK_CHECKED);
    tree.InsertItem(group, FILTER_KIND_FILE, "Shared", "*.shr", CHECK_CHECKED);
  }
  tree.RecomputeGroupStates(true);
  const std::string grammarFile = dir / "lang_grammar.xml";
  const std::string filtersFile = dir / "filter_tree.xml";
  ASSERT_TRUE(registry.SaveGrammarFile(grammarFile));
  ASSERT_TRUE(tree.SaveFilterTree(filtersFile));

  const auto inWindow = [&](int32_t choose) {
    const COptions saved = GetOptions();
    GetOptions().SearchIncludeSubFolders = 1;
    GetOptions().StatisticsMode = 255;
    GetOptions().SkipGitIgnored = 0;
    GetOptions().ChooseLanguageByContent = choose;
    CSourceFolderList folders;
    COptions scratch;
    folders.AddSourceFolder(src, CSourceFolderList::kChecked, scratch);
    QWidget window;
    auto* panel = new QWidget(&window);
    window.show();
    CResultTable table;
    CountWindow count;
    count.panel = panel;
    count.folders = &folders;
    count.filterTree = &tree;
    count.table = &table;
    count.clearResults = [&] { table.ClearRows(); };
    count.countFinished = [](int32_t) {};
    EXPECT_NE(StartCountIn(count), nullptr);
    EXPECT_TRUE(CountEnds(panel));
    GetOptions() = saved;
    Strings rows;
    for (int r = 0; r < table.GetRowCount(); ++r) {
      const FileStatistics& f = table.GetRowRecord(r);
      rows.push_back(f.path.substr(f.path.rfind('/') + 1) + " " + f.language() + " " + std::to_string(f.codeLines));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  const auto onCommandLine = [&](bool choose) {
    Strings args = {"--grammar", grammarFile, "--filters", filtersFile, "--no-ignore", "-q", "--json", src};
    if (!choose) args.insert(args.begin(), "--no-detect");
    const cli_test::CliRun run = cli_test::RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    Strings rows;
    cli_test::JsonValue doc;
    EXPECT_TRUE(cli_test::ParseJson(run.out, doc)) << run.out;
    for (const cli_test::JsonValue& f : doc["files"].items) {
      rows.push_back(f["name"].text + " " + f["language"].text + " " + std::to_string(f["code"].integer));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  // The first language's sign outweighs the second's in first.shr.
  const Strings chosen = {"first.shr Shared First 2", "marked.shr Shared Second 2", "plain.shr Shared First 1"};
  const Strings byName = {"first.shr Shared First 2", "marked.shr Shared First 2", "plain.shr Shared First 1"};
  EXPECT_EQ(inWindow(1), chosen);
  EXPECT_EQ(onCommandLine(true), chosen);
  EXPECT_EQ(inWindow(0), byName);
  EXPECT_EQ(onCommandLine(false), byName);
}

TEST(AddRevisionDlg, ListsBranchesTagsAndCommitsAndAddsTheRowItNames) {
  TempDir dir;
  const std::string repo = dir.MakeDir("repo");
  const QString folder = QString::fromStdString(repo);
  {
    CAddRevisionDlg empty(folder);
    QString error;
    EXPECT_FALSE(empty.Load(error));
    EXPECT_TRUE(error.contains("not in a Git repository")) << error.toStdString();
  }
  GitOk(repo, {"init", "-q"});
  dir.Write("repo/a.c", "int a;\n");
  GitOk(repo, {"add", "-A"});
  GitOk(repo, {"commit", "-q", "-m", "the first"});
  GitOk(repo, {"tag", "v1"});
  GitOk(repo, {"branch", "topic"});

  CAddRevisionDlg dialog(folder);
  QString error;
  ASSERT_TRUE(dialog.Load(error)) << error.toStdString();
  QStringList shown;
  for (int i = 0; i < dialog.List()->count(); ++i) shown << dialog.List()->item(i)->text();
  EXPECT_TRUE(shown.filter("topic").size() == 1) << shown.join("|").toStdString();
  EXPECT_TRUE(shown.filter("v1").size() == 1) << shown.join("|").toStdString();
  EXPECT_TRUE(shown.filter("the first").size() == 1) << shown.join("|").toStdString();
  for (int i = 0; i < dialog.List()->count(); ++i) {
    if (dialog.List()->item(i)->text().startsWith("v1")) dialog.List()->setCurrentRow(i);
  }
  EXPECT_EQ(dialog.Revision(), "v1");

  CSourceFolderList folders;
  COptions options;
  ASSERT_TRUE(AddRevisionRow(folders, folder, dialog.Revision(), error)) << error.toStdString();
  ASSERT_EQ(folders.Count(), 1);
  EXPECT_EQ(folders.At(0).path, repo + " @ v1");
  EXPECT_EQ(folders.At(0).state, CSourceFolderList::kChecked);
  std::string onDisk, revision;
  ASSERT_TRUE(SplitRevisionRow(folders.At(0).path, onDisk, revision));
  EXPECT_EQ(onDisk, repo);
  EXPECT_EQ(revision, "v1");
  // Stored and loaded back as any row.
  const std::string ini = dir / "preferences.ini";
  ASSERT_TRUE(folders.SaveSourceFolders(ini, options));
  CSourceFolderList loaded;
  loaded.LoadSourceFolders(ini, options);
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.At(0).path, repo + " @ v1");
  // A revision that is not there adds nothing.
  EXPECT_FALSE(AddRevisionRow(folders, folder, "nope", error));
  EXPECT_TRUE(error.contains("no revision 'nope'")) << error.toStdString();
  EXPECT_EQ(folders.Count(), 1);
  // A folder whose name holds " @ " is a folder, not a revision.
  const std::string odd = dir.MakeDir("odd @ name");
  EXPECT_FALSE(SplitRevisionRow(odd, onDisk, revision));
}

}  // namespace
