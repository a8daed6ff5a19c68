#pragma once

#include <string>
#include <vector>

#include "filters/file_type_rules.h"
#include "job/file_type_matcher.h"

class CWalkFilter;
struct BlobRef;

class FileVisitor {
 public:
  virtual ~FileVisitor() = default;
  // Called once for each matched file; >= 0 goes on, a negative value stops.
  virtual int Visit(const std::string& path, const CFileTypeRule& rule) = 0;
  virtual int GetCount() const = 0;
  // A file of a Git revision, whose bytes are the blob; a visitor that
  // does not read files takes it as any other.
  virtual int VisitContent(const std::string& path, const CFileTypeRule& rule, const BlobRef& /*blob*/) {
    return Visit(path, rule);
  }
  // A file whose rule only its head can tell, as `query` says. Here the head
  // is read at once and the file visited with the rule it gives, or not at
  // all; a visitor that reads the file anyway decides from its own read.
  virtual int VisitPending(const std::string& path, const HeadQuery& query);
  // The same for a file of a Git revision: here the blob's head is read at
  // once (the walk has checked the executable bit already).
  virtual int VisitPendingContent(const std::string& path, const HeadQuery& query, const BlobRef& blob);
};

class CancelPoll {
 public:
  virtual ~CancelPoll() = default;
  virtual bool ShouldStop() = 0;
  virtual void Restart() = 0;
};

// Walks `folder` (no trailing '/') breadth-first, and below it when
// includeSubfolders is set. Names starting with '.' are hidden and skipped;
// links to folders are not followed. Returns 0 when complete, the visitor's
// negative result or -1 when stopped, or the errno of a folder that could not
// be read; that folder (the source folder or one below it) goes to
// `failedFolder` when given. With readAheadThreads above 0, subfolders are
// read ahead of the walk on that many threads; what the walk does stays the
// same. A filter, when given, decides which folders are entered and which
// matched files are visited; a folder it leaves out is never read. The
// rules are indexed by `matcher` when given (it must index `rules`; the
// queries handed to VisitPending point to it), else for this walk alone.
int EnumDirectoryIt(const std::string& folder, const CFileTypeRuleList& rules, bool includeSubfolders,
                    FileVisitor& visitor, CancelPoll& poll, std::string* failedFolder = nullptr,
                    int readAheadThreads = 0, CWalkFilter* filter = nullptr,
                    const CFileTypeMatcher* matcher = nullptr);

bool MatchPatternList(const std::vector<std::string>& patterns, const std::string& name);
const CFileTypeRule* FindFileTypeRule(const CFileTypeRuleList& rules, const std::string& name);
// As FindFileTypeRule, and for a name that no rule accepts, the rule of the
// interpreter the file's first line names.
const CFileTypeRule* FindFileTypeRuleOfFile(const CFileTypeRuleList& rules, const std::string& path,
                                            const std::string& name);
