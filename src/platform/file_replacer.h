#pragma once

#include <string>
#include <string_view>

namespace brindle {

// Writes a file that replaces another only when it is complete: the bytes go
// to a temporary file in the target's own folder, which is renamed over the
// target by Commit(), so a failed or interrupted write never destroys the
// previous file. Every file the application and the command line save goes
// through it.
//
// A symbolic link is followed to the file it names (a dangling one to the
// name it points at), and that file is replaced in its own folder, so the
// link stays a link. Only a regular file or a new name is replaced: a folder,
// a pipe, a device or a socket is refused before anything is opened, and so
// is a file without write permission (mode 0444), even for root. An existing
// target keeps its permission bits (and its owner, where we may set it).
class CFileReplacer {
 public:
  enum class Failure {
    None,
    NotRegular,  // the target is a folder, a pipe, a device...
    ReadOnly,    // the target may not be written
    Resolve,     // the link could not be followed, or the folder is missing
    Temporary,   // no temporary file could be made beside the target
    Write,       // writing, flushing or closing failed
    Replace,     // the rename over the target failed
  };

  CFileReplacer() = default;
  // A file that was not committed is removed.
  ~CFileReplacer();
  CFileReplacer(const CFileReplacer&) = delete;
  CFileReplacer& operator=(const CFileReplacer&) = delete;

  // Checks the target and creates the temporary file. With `createFolders`
  // the missing folders of the target are made first.
  bool Open(const std::string& path, bool createFolders = false);
  bool Write(std::string_view bytes);
  // Flushes the temporary file to the disk and renames it over the target.
  bool Commit();
  // Removes the temporary file; the target stays as it was.
  void Abort();

  bool IsOpen() const { return m_fd >= 0; }
  // The temporary file, for a library that writes a file only by its name
  // (it must write that file in place; Commit() then renames it).
  const std::string& TemporaryPath() const { return m_temp; }
  Failure GetFailure() const { return m_failure; }
  int Error() const { return m_error; }
  // The file that is (or would be) replaced: the path with its links followed.
  const std::string& Target() const { return m_target; }
  // One sentence on the failure that names `shownPath` (the path the user
  // gave) and never the temporary file, for example
  // "cannot replace 'a.csv': it is read-only".
  std::string Describe(const std::string& shownPath) const;

 private:
  bool Fail(Failure failure, int error);

  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
  unsigned m_mode = 0;
  int m_uid = -1;
  int m_gid = -1;
  int m_slot = -1;
  Failure m_failure = Failure::None;
  int m_error = 0;
};

// Follows symbolic links from `path` to the name that is finally reached,
// whether it exists or not. False with errno in `error` for a loop or an
// unreadable link.
bool ResolveLinks(const std::string& path, std::string& resolved, int& error);

// Removes the temporary files of every replacement in progress. Safe in a
// signal handler: a process that is about to die calls it so that no
// temporary file is left behind.
void RemovePendingTemporaryFiles();

}  // namespace brindle
