#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "job/count_host.h"

class CProgressDlg;
class CResultTable;
class QWidget;
struct CountJob;

// Runs one count job on a worker thread for a window: opens the progress
// dialog over it, moves the counted files into the result table and has the
// summary computed when the count is over.
//
// The worker never waits for the window thread per file. Questions whose
// answer is state (go on, cancelled) are answered from the progress dialog's
// mirrored state; counted files go into a locked queue that the window
// thread empties into the table in batches; the display follows at its own
// pace. Only the start, the end of the count phase and the end of the job
// wait for the window thread, and in the order the job sends them: every
// file is in the table before the summary is computed, and the summary is
// shown before the dialog goes.
class CQtCountHost : public QObject, public CountHost {
  Q_OBJECT

 public:
  // `dialogParent` is the window the progress dialog belongs to (its top-level
  // window is disabled during the count); `table` receives the files;
  // `countFinished` runs on the window thread after the last file has been
  // added (the summary). The table and the callback must outlive the count;
  // the host goes before `dialogParent` (a child of it, made before the
  // dialog, is deleted first).
  CQtCountHost(QWidget* dialogParent, CResultTable& table, std::function<void(int32_t fileCount)> countFinished,
               QObject* parent = nullptr);
  // A count still running is abandoned: the worker gets "stop" to every
  // question and nothing more reaches the window; it is joined here.
  ~CQtCountHost() override;
  CQtCountHost(const CQtCountHost&) = delete;
  CQtCountHost& operator=(const CQtCountHost&) = delete;

  // Starts the worker with the job. False (the job dropped) when no thread
  // could be made, or a count runs already.
  bool Start(std::unique_ptr<CountJob> job);
  // From Start() until the worker has been joined after the job's end.
  bool IsRunning() const { return m_running; }
  // Same as the dialog's Cancel button; also before the dialog exists.
  void Cancel();
  // Cancels and returns when the worker has ended, handling the window's
  // events meanwhile (the worker's last calls need them). Returns at once
  // when nothing runs. Closing the dialog parent's window while the count
  // runs does this before the window closes.
  void CancelAndWait();
  // Called on the window thread right after the count-finished callback
  // with the files and folders the count could not read, and whether the
  // limit of open files was what stopped any of them.
  void SetNotReadHandler(std::function<void(int64_t files, int64_t folders, bool openFilesLimit)> handler) {
    m_notRead = std::move(handler);
  }
  // Called on the window thread right after the not-read handler with the
  // files the count skipped because they are not text.
  void SetSkippedHandler(std::function<void(int64_t files)> handler) { m_skipped = std::move(handler); }
  // The dialog of the running count; null before it opens and after it closed.
  CProgressDlg* ProgressDialog() const { return m_dialog; }
  // Time between two batches of files moved into the table.
  static constexpr int kBatchIntervalMs = 15;
  // How much nicer than the window the job's threads run.
  static constexpr int kWorkerNiceness = 10;
  // Makes the calling thread (and every thread it makes from then on) that
  // much nicer: for threads that work beside the window.
  static void LowerWorkerPriority();

  // CountHost, called on the worker thread.
  bool OnCountStart() override;
  int ProgressToDialog(const ProgressInfo& info) override;
  void Searched(int32_t found) override;
  bool QueryCancel() override;
  void DeliverRecord(std::unique_ptr<FileStatistics> record) override;
  void FileNotCounted(std::unique_ptr<FileStatistics> record, const CFileTypeRule& rule) override;
  void FolderWalked(const FolderWalkResult& walk) override;
  void CountFinished(int32_t fileCount) override;
  void CountEnd(int32_t lastResult) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // The job is over and its worker joined; lastResult as in CountEnd.
  void countEnded(int lastResult);

 private:
  struct PendingCall;

  // Runs `action` on the window thread and waits for it; false (not run)
  // when the host was abandoned meanwhile.
  bool CallOnWindowThread(std::function<void()> action);
  // Window thread.
  void ScheduleBatch();
  void MoveQueuedRecords();
  void OpenDialog();
  void CloseDialog();
  void JoinWorker();

  QWidget* m_dialogParent;
  QPointer<QWidget> m_watchedWindow;  // closing it waits for the count
  CResultTable& m_table;
  std::function<void(int32_t)> m_countFinished;
  std::function<void(int64_t, int64_t, bool)> m_notRead;
  std::function<void(int64_t)> m_skipped;
  int64_t m_skippedFiles = 0;  // worker side, as the unread ones
  // Worker side until CountFinished hands them over.
  int64_t m_unreadFiles = 0;
  int64_t m_unreadFolders = 0;
  bool m_openFilesLimit = false;
  const std::thread::id m_windowThread;
  std::thread m_worker;
  bool m_running = false;
  int m_lastResult = 0;
  QTimer m_batchTimer;

  // Shared with the worker.
  std::mutex m_mutex;
  std::condition_variable m_callDone;
  CProgressDlg* m_dialog = nullptr;  // written on the window thread under the lock
  std::vector<std::unique_ptr<FileStatistics>> m_queued;
  bool m_batchPosted = false;
  bool m_abandoned = false;
  std::atomic<bool> m_cancelled{false};
};
