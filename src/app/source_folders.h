#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct COptions;

// A row "PATH @ REV" of the source folder list is the Git revision REV of
// the folder PATH (unless the whole text names a folder on disk). Gives the
// two parts, or false for a plain folder.
bool SplitRevisionRow(const std::string& text, std::string& folder, std::string& revision);
std::string RevisionRow(const std::string& folder, const std::string& revision);

// The rows of the source folder list, in the order added: the folder path
// and the tick state of the row (0 no box, 1 unticked, 2 ticked; any other
// value is kept and counts as unticked). A view shows the rows and forwards
// the user's actions here; observers hear of every change.
class CSourceFolderList {
 public:
  struct Row {
    std::string path;
    int32_t state = 2;
  };

  enum class Change {
    Inserted,      // `row` is the new row
    Removed,       // `row` was removed; later rows moved up by one
    StateChanged,  // the state of `row` changed
    Reset,         // every row was removed
    Appended,      // rows from `row` to the end are new (one batch)
  };
  using Observer = std::function<void(Change change, int row)>;

  static constexpr const char* kSection = "SRC_DIR_LIST";
  static constexpr int32_t kUnchecked = 1;
  static constexpr int32_t kChecked = 2;

  // Appends a row and makes `path` the last selected folder of `options`.
  // Neither the folder nor duplicates are checked. Returns the row index.
  int AddSourceFolder(const std::string& path, int32_t state, COptions& options);
  int AddSourceFolder(const std::string& path, int32_t state);  // GetOptions()

  void RemoveRow(int row);
  // Removes the rows at the given indexes (any order, repeats ignored).
  void RemoveRows(std::vector<int> rows);
  void RemoveAll();
  // Appends rows as one Appended batch (nothing for none); the last path
  // becomes the last selected folder.
  void AddSourceFolders(std::vector<Row> rows, COptions& options);
  // Out-of-range rows are ignored; a state equal to the current one changes nothing.
  void SetState(int row, int32_t state);

  int Count() const { return static_cast<int>(m_rows.size()); }
  const Row& At(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
  const std::vector<Row>& Rows() const { return m_rows; }
  // Rows whose state is 2, and their folders in row order (what a count takes).
  int CountChecked() const;
  std::vector<std::string> CheckedFolders() const;

  // Returns an id for RemoveObserver.
  int AddObserver(Observer observer);
  void RemoveObserver(int id);

  // Appends the rows stored in section SRC_DIR_LIST: Dir0, Dir1... up to the
  // first missing or empty Dir; a missing Checked reads as 2. Observers hear
  // of them once, as one Appended batch, so that a list of thousands of
  // folders is shown in one go. Then sets the
  // last selected folder from LastSelectedSrcFolder, empty or not. A missing
  // file changes nothing.
  void LoadSourceFolders(const std::string& iniPath, COptions& options);
  // Replaces the section with the rows, numbered from 0 without gaps, and
  // LastSelectedSrcFolder last; the rest of the file is kept. A row whose
  // path cannot be stored in an INI line (blank, or with a line break) is
  // left out. False when the file could not be written; it is then unchanged.
  bool SaveSourceFolders(const std::string& iniPath, const COptions& options) const;
  // The same on PreferencesPath() and GetOptions().
  void LoadSourceFolders();
  bool SaveSourceFolders() const;

 private:
  void Notify(Change change, int row) const;

  std::vector<Row> m_rows;
  std::vector<std::pair<int, Observer>> m_observers;
  int m_nextObserverId = 1;
};
