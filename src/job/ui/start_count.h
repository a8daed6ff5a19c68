#pragma once

#include <cstdint>
#include <functional>

class CFilterTree;
class CQtCountHost;
class CResultTable;
class CSourceFolderList;
class QWidget;

// What the Start command needs from the window it runs in.
struct CountWindow {
  // Owns the count while it runs and is the progress dialog's parent; its
  // top-level window is disabled for the count.
  QWidget* panel = nullptr;
  const CSourceFolderList* folders = nullptr;
  const CFilterTree* filterTree = nullptr;
  CResultTable* table = nullptr;
  // Empties the table and the summary.
  std::function<void()> clearResults;
  // After the last file reached the table: the summary (UpdateSummary).
  std::function<void(int32_t fileCount)> countFinished;
  // Right after countFinished: how many files and folders could not be read,
  // and whether the limit of open files stopped any of them (optional).
  std::function<void(int64_t files, int64_t folders, bool openFilesLimit)> notRead;
  // Right after notRead: how many files were skipped as not text (optional).
  std::function<void(int64_t files)> skipped;
};

// The Start command: with no ticked folder, says so and stops; otherwise
// clears the results and counts the ticked folders with the ticked file
// types on a worker thread, behind the progress dialog. Returns the running
// count (a child of the panel that deletes itself when the count is over),
// or null when none was started.
CQtCountHost* StartCountIn(const CountWindow& window);

// The count running in `panel`, if any.
CQtCountHost* RunningCount(const QWidget* panel);
// Cancels the count running in `panel` and returns when its worker has ended
// (the window's events are handled meanwhile); at once when none runs. For a
// window that closes while a count runs.
void CancelCountAndWait(const QWidget* panel);
