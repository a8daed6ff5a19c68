#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "filters/file_type_rules.h"
#include "job/git_revision.h"
#include "job/walk_filter.h"

// One file of a tree that a rule accepts, by its path below the tree's root
// ('/'-separated, no leading '/').
struct TreeFile {
  std::string path;
  const CFileTypeRule* rule = nullptr;
};

// Where the files of one side of a diff come from: a folder here; a source
// gives the files a count would take and their bytes, so that other kinds
// (a revision of a repository) can stand in for a folder.
class CTreeSource {
 public:
  virtual ~CTreeSource() = default;

  // How messages name the tree.
  virtual std::string Name() const = 0;
  // Every file a count with these rules and walk settings would take, in
  // walk order. 0 when the whole tree was read, else the errno of the
  // folder that could not be read (named in `failed`); the files found
  // until then are kept.
  virtual int ListFiles(const CFileTypeRuleList& rules, bool subfolders, const WalkSettings& walk,
                        std::vector<TreeFile>& files, std::string& failed) = 0;
  // The bytes of a listed file; may be called from several threads at once.
  // False with the errno in `error` when it cannot be read.
  virtual bool Read(const std::string& path, std::string& bytes, int& error) const = 0;
};

// A folder of the file system, walked as a count walks it.
class CFolderTreeSource : public CTreeSource {
 public:
  CFolderTreeSource(std::string folder, int readAheadThreads);

  std::string Name() const override { return m_folder; }
  int ListFiles(const CFileTypeRuleList& rules, bool subfolders, const WalkSettings& walk,
                std::vector<TreeFile>& files, std::string& failed) override;
  bool Read(const std::string& path, std::string& bytes, int& error) const override;

  // Reads a regular file whole (anything else, such as a pipe, is refused
  // with EINVAL rather than waited on).
  static bool ReadRegularFile(const std::string& fullPath, std::string& bytes, int& error);

 private:
  std::string m_folder;  // without a trailing '/'
  int m_readAheadThreads;
};

// A folder of a Git revision, read from the repository's objects.
class CRevisionTreeSource : public CTreeSource {
 public:
  CRevisionTreeSource(std::string folder, std::string revision);

  // Opens the revision; false with a message naming the problem.
  bool Open(std::string& error);
  std::string Name() const override { return m_folder + " @ " + m_revision; }
  int ListFiles(const CFileTypeRuleList& rules, bool subfolders, const WalkSettings& walk,
                std::vector<TreeFile>& files, std::string& failed) override;
  bool Read(const std::string& path, std::string& bytes, int& error) const override;

 private:
  std::string m_folder;
  std::string m_revision;
  std::unique_ptr<CGitRevisionTree> m_tree;
  std::unordered_map<std::string, BlobRef> m_blobs;  // by path below the folder
};
