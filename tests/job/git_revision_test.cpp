// Blobs of a revision counted ahead, while the walk of the search runs: the
// walk after it hands on counts that are exactly what counting the blob
// gives, for every kind of stored blob and for blobs whose head chooses
// their rule, and never the counts of another blob, also when the two walks
// part or a blob cannot be read.

#include "job/git_revision.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/counter_factory.h"
#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/dir_enum.h"
#include "job/file_type_matcher.h"
#include "job/walk_filter.h"
#include "languages/lang_grammar_registry.h"
#include "support/git_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::GitOk;

class NeverStop : public CancelPoll {
 public:
  bool ShouldStop() override { return false; }
  void Restart() override {}
};

// What a walk hands on, file by file.
class Record : public FileVisitor {
 public:
  struct File {
    std::string path;
    const CFileTypeRule* rule;
    BlobRef blob;
    bool hasCounts;
    FileStatistics counts;
  };
  int Visit(const std::string& path, const CFileTypeRule&) override {
    ADD_FAILURE() << path << " was visited as a file on disk";
    return -1;
  }
  int VisitContent(const std::string& path, const CFileTypeRule& rule, const BlobRef& blob) override {
    files.push_back({path, &rule, blob, blob.counted != nullptr, blob.counted ? *blob.counted : FileStatistics()});
    files.back().blob.counted = nullptr;
    return GetCount();
  }
  int GetCount() const override { return static_cast<int>(files.size()); }
  std::vector<File> files;
};

std::string Counts(const FileStatistics& f) {
  std::ostringstream text;
  text << f.languageType << ' ' << f.totalLines << ' ' << f.codeLines << ' ' << f.commentLines << ' '
       << f.mixedLines << ' ' << f.blankLines << ' ' << static_cast<int>(f.notCounted);
  return text.str();
}

class GitRevisionAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseIsolatedGitEnvironment();
    ASSERT_TRUE(testing_support::GitAvailable()) << "the tests need git";
    const std::string data = TALLYFOX_SOURCE_DIR "/data/dat/default/";
    ASSERT_TRUE(registry.LoadGrammarFile(data + "lang_grammar.xml")) << registry.LastError();
    ASSERT_TRUE(tree.LoadFilterTree(data + "filter_tree.xml"));
    BuildFileTypeRules(tree, rules, registry);
    matcher = std::make_unique<CFileTypeMatcher>(rules);
    repo = dir.MakeDir("repo");
    GitOk(repo, {"init", "-q"});
    // Versions that differ a little, packed as chains of deltas, in folders
    // of their own; blobs repeated under other names; one of a kind.
    std::string body;
    for (int version = 0; version < 40; ++version) {
      body += "int value_" + std::to_string(version) + " = " + std::to_string(version) + "; /* v */\n";
      if (version % 3 == 0) body += "\n// a comment line\n";
      const std::string folder = "repo/" + std::string(version % 2 ? "odd" : "even") + "/d" + std::to_string(version % 5);
      dir.Write(folder + "/f" + std::to_string(version) + ".c", body);
      dir.Write(folder + "/s" + std::to_string(version) + ".py", "# " + body.substr(0, body.size() / 2) + "\nx = 1\n");
    }
    // Scripts whose first line gives their rule.
    for (const char* name : {"repo/bin/run", "repo/even/tool"}) {
      const std::string script = dir.Write(name, std::string("#!/bin/sh\n# ") + name + "\necho run\n\n");
      ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    }
    dir.Write("repo/same/a.c", "int same;\n");
    dir.Write("repo/same/b.c", "int same;\n");
    dir.Write("repo/top.c", "/* top */\nint top;\n\n");
    GitOk(repo, {"add", "-A"});
    GitOk(repo, {"commit", "-q", "-m", "one"});
    GitOk(repo, {"gc", "-q", "--aggressive"});
  }

  std::unique_ptr<CGitRevisionTree> Open() {
    std::string error;
    auto revision = CGitRevisionTree::Open(repo, "HEAD", error);
    EXPECT_TRUE(revision) << error;
    return revision;
  }

  // The walk that counts ahead, and the wait until every blob it handed on
  // is counted.
  Record SearchAhead(CGitRevisionTree& revision, CWalkFilter* filter = nullptr) {
    revision.CountAhead(registry, StatisticsMode::Default, 3);
    Record search;
    std::string error;
    EXPECT_EQ(revision.Walk(repo, rules, true, search, poll, filter, error, matcher.get()), 0) << error;
    std::size_t added = 0, counted = 0;
    for (int i = 0; i < 3000; ++i) {
      revision.AheadProgress(added, counted);
      if (counted == added) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(added, search.files.size());
    return search;
  }

  // What counting the blob itself gives.
  std::string Direct(const Record::File& file) {
    bool readable = false;
    auto record = CountOneBlob(file.path, file.blob, *file.rule, registry, StatisticsMode::Default, &readable);
    EXPECT_TRUE(readable) << file.path;
    return Counts(*record);
  }

  testing_support::TempDir dir;
  std::string repo;
  CLangGrammarRegistry registry;
  CFilterTree tree;
  CFileTypeRuleList rules;
  std::unique_ptr<CFileTypeMatcher> matcher;  // the walks' own, as the count job's
  NeverStop poll;
};

TEST_F(GitRevisionAhead, TheNextWalkTakesTheCountsOfEachBlob) {
  auto revision = Open();
  ASSERT_TRUE(revision);
  const Record search = SearchAhead(*revision);
  ASSERT_GT(search.files.size(), 80u);
  for (const Record::File& file : search.files) EXPECT_FALSE(file.hasCounts) << file.path;

  Record count;
  std::string error;
  ASSERT_EQ(revision->Walk(repo, rules, true, count, poll, nullptr, error, matcher.get()), 0) << error;
  ASSERT_EQ(count.files.size(), search.files.size());
  int scripts = 0;
  for (std::size_t i = 0; i < count.files.size(); ++i) {
    const Record::File& file = count.files[i];
    SCOPED_TRACE(file.path);
    EXPECT_EQ(file.path, search.files[i].path);
    EXPECT_EQ(file.rule, search.files[i].rule);  // the rule the head chose, for a script
    scripts += file.path.find("/bin/run") != std::string::npos || file.path.find("/even/tool") != std::string::npos;
    ASSERT_TRUE(file.hasCounts);
    EXPECT_EQ(Counts(file.counts), Direct(file));
    EXPECT_EQ(file.counts.languageType, file.rule->languageType);
    EXPECT_EQ(file.counts.language(), file.rule->languageName);
  }
  EXPECT_EQ(scripts, 2);
  // Taken once: a walk after that counts for itself.
  Record again;
  ASSERT_EQ(revision->Walk(repo, rules, true, again, poll, nullptr, error, matcher.get()), 0) << error;
  for (const Record::File& file : again.files) EXPECT_FALSE(file.hasCounts) << file.path;
}

TEST_F(GitRevisionAhead, AWalkThatPartsFromTheSearchTakesNoWrongCounts) {
  auto revision = Open();
  ASSERT_TRUE(revision);
  const Record search = SearchAhead(*revision);
  // The same files in the same order up to a folder this walk leaves out.
  WalkSettings settings;
  settings.excludeDirs = {"d3"};
  CWalkFilter filter(settings);
  filter.StartPhase();
  Record count;
  std::string error;
  ASSERT_EQ(revision->Walk(repo, rules, true, count, poll, &filter, error, matcher.get()), 0) << error;
  ASSERT_LT(count.files.size(), search.files.size());
  std::size_t same = 0;
  while (same < count.files.size() && count.files[same].path == search.files[same].path) ++same;
  ASSERT_GT(same, 0u);
  for (std::size_t i = 0; i < count.files.size(); ++i) {
    const Record::File& file = count.files[i];
    SCOPED_TRACE(file.path);
    EXPECT_EQ(file.hasCounts, i < same);
    if (file.hasCounts) {
      EXPECT_EQ(Counts(file.counts), Direct(file));
    }
  }
}

TEST_F(GitRevisionAhead, ABlobThatCannotBeReadIsLeftToTheCount) {
  // One blob loose and then gone: counting ahead must not make counts of it.
  dir.Write("repo/even/late.c", "int late;\n");
  GitOk(repo, {"add", "even/late.c"});
  GitOk(repo, {"commit", "-q", "-m", "late"});
  const std::string oid = GitOk(repo, {"rev-parse", "HEAD:even/late.c"}).substr(0, 40);
  ASSERT_EQ(::unlink((repo + "/.git/objects/" + oid.substr(0, 2) + "/" + oid.substr(2)).c_str()), 0);
  auto revision = Open();
  ASSERT_TRUE(revision);
  revision->CountAhead(registry, StatisticsMode::Default, 2);
  Record search;
  std::string error;
  ASSERT_EQ(revision->Walk(repo, rules, true, search, poll, nullptr, error, matcher.get()), 0) << error;
  // All but the missing one are counted in the end.
  std::size_t added = 0, counted = 0;
  for (int i = 0; i < 3000 && counted + 1 < search.files.size(); ++i) {
    revision->AheadProgress(added, counted);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(counted + 1, search.files.size());
  Record count;
  ASSERT_EQ(revision->Walk(repo, rules, true, count, poll, nullptr, error, matcher.get()), 0) << error;
  bool seen = false;
  for (const Record::File& file : count.files) {
    if (file.blob.oid != oid) continue;
    seen = true;
    EXPECT_FALSE(file.hasCounts);
    bool readable = true;
    std::string why;
    CountOneBlob(file.path, file.blob, *file.rule, registry, StatisticsMode::Default, &readable, &why);
    EXPECT_FALSE(readable);
    EXPECT_NE(why.find(oid), std::string::npos) << why;
  }
  EXPECT_TRUE(seen);
}

}  // namespace
