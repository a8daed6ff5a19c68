#include "job/ui/qt_count_host.h"

#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

#include "job/count_job.h"
#include "job/ui/progress_dlg.h"
#include "reports/result_table.h"

namespace {

bool IsOpenFilesLimit(int error) { return error == EMFILE || error == ENFILE; }

}  // namespace

struct CQtCountHost::PendingCall {
  bool done = false;
};

CQtCountHost::CQtCountHost(QWidget* dialogParent, CResultTable& table,
                           std::function<void(int32_t fileCount)> countFinished, QObject* parent)
    : QObject(parent),
      m_dialogParent(dialogParent),
      m_table(table),
      m_countFinished(std::move(countFinished)),
      m_windowThread(std::this_thread::get_id()) {
  setObjectName(QStringLiteral("countHost"));
  m_batchTimer.setSingleShot(true);
  m_batchTimer.setInterval(kBatchIntervalMs);
  connect(&m_batchTimer, &QTimer::timeout, this, &CQtCountHost::MoveQueuedRecords);
}

CQtCountHost::~CQtCountHost() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_abandoned = true;
  }
  m_callDone.notify_all();
  // Nothing the worker still does waits for this thread now.
  if (m_worker.joinable()) m_worker.join();
  if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
  CloseDialog();
}

bool CQtCountHost::Start(std::unique_ptr<CountJob> job) {
  if (m_running || m_worker.joinable()) return false;
  m_cancelled = false;
  m_unreadFiles = m_unreadFolders = 0;
  m_openFilesLimit = false;
  m_worker = StartCountWorker(std::move(job), *this);
  m_running = m_worker.joinable();
  if (m_running && m_dialogParent && !m_watchedWindow) {
    m_watchedWindow = m_dialogParent->window();
    m_watchedWindow->installEventFilter(this);
  }
  return m_running;
}

void CQtCountHost::Cancel() {
  m_cancelled = true;
  if (m_dialog) m_dialog->Cancel();
}

void CQtCountHost::CancelAndWait() {
  Cancel();
  if (!m_running) return;
  QEventLoop loop;
  connect(this, &CQtCountHost::countEnded, &loop, &QEventLoop::quit);
  // Nothing of the host is touched after the wait: it may be deleted by then.
  loop.exec();
}

bool CQtCountHost::eventFilter(QObject* watched, QEvent* event) {
  // The window goes only once the count is over: its table and summary are
  // what the count fills.
  if (watched == m_watchedWindow && event->type() == QEvent::Close && m_running) {
    // The host may be gone after the wait (it is deleted when its count ends).
    CancelAndWait();
    return false;
  }
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- worker side

void CQtCountHost::LowerWorkerPriority() {
  // Threads inherit the niceness of the thread that makes them, so every
  // thread of the job runs below the window thread: with every core busy
  // counting, the window is still given the processor the moment it has
  // something to do. A thread may always make itself nicer.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  if (errno == 0) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), std::min(nice + kWorkerNiceness, 19));
}

bool CQtCountHost::CallOnWindowThread(std::function<void()> action) {
  if (std::this_thread::get_id() == m_windowThread) {
    action();
    return true;
  }
  auto call = std::make_shared<PendingCall>();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_abandoned) return false;
  }
  // Posted to this object, so the call is dropped unrun if the host goes.
  QMetaObject::invokeMethod(
      this,
      [this, call, action = std::move(action)] {
        action();
        {
          std::lock_guard<std::mutex> lock(m_mutex);
          call->done = true;
        }
        m_callDone.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(m_mutex);
  m_callDone.wait(lock, [&] { return call->done || m_abandoned; });
  return call->done;
}

bool CQtCountHost::OnCountStart() {
  LowerWorkerPriority();
  bool opened = false;
  CallOnWindowThread([this, &opened] {
    OpenDialog();
    opened = m_dialog != nullptr;
  });
  return opened;
}

int CQtCountHost::ProgressToDialog(const ProgressInfo& info) {
  if (m_cancelled) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_abandoned || !m_dialog) return 0;
  return m_dialog->OnCountProgress(info);
}

void CQtCountHost::Searched(int32_t found) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_abandoned && m_dialog) m_dialog->OnCountSearched(0, found);
}

bool CQtCountHost::QueryCancel() {
  if (m_cancelled) return true;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_abandoned) return true;
  return m_dialog && m_dialog->OnQueryCancel();
}

void CQtCountHost::DeliverRecord(std::unique_ptr<FileStatistics> record) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_abandoned || !record) return;
  m_queued.push_back(std::move(record));
  if (m_batchPosted) return;
  m_batchPosted = true;
  QMetaObject::invokeMethod(this, &CQtCountHost::ScheduleBatch, Qt::QueuedConnection);
}

void CQtCountHost::FileNotCounted(std::unique_ptr<FileStatistics> record, const CFileTypeRule& /*rule*/) {
  if (record && record->notCounted == NotCounted::NotText) {
    ++m_skippedFiles;
  } else {
    ++m_unreadFiles;
    if (record) m_openFilesLimit |= IsOpenFilesLimit(record->notCountedReason);
  }
}

void CQtCountHost::FolderWalked(const FolderWalkResult& walk) {
  // A source folder that is not there is the window's own note.
  const bool missing = (walk.result == ENOENT || walk.result == ENOTDIR) &&
                       (walk.failedFolder.empty() || walk.failedFolder == walk.folder);
  if (walk.countPhase && walk.result > 0 && !missing) {
    ++m_unreadFolders;
    m_openFilesLimit |= IsOpenFilesLimit(walk.result);
  }
}

void CQtCountHost::CountFinished(int32_t fileCount) {
  CallOnWindowThread([this, fileCount, files = m_unreadFiles, folders = m_unreadFolders, limit = m_openFilesLimit,
                      skipped = m_skippedFiles] {
    MoveQueuedRecords();
    if (m_countFinished) m_countFinished(fileCount);
    if (m_notRead) m_notRead(files, folders, limit);
    if (m_skipped) m_skipped(skipped);
  });
}

void CQtCountHost::CountEnd(int32_t lastResult) {
  CallOnWindowThread([this, lastResult] {
    MoveQueuedRecords();
    CloseDialog();
    m_lastResult = lastResult;
    // The worker returns from this call and ends; it is joined once it has
    // left every call, never inside one.
    QMetaObject::invokeMethod(this, &CQtCountHost::JoinWorker, Qt::QueuedConnection);
  });
}

// ---------------------------------------------------------------- window side

void CQtCountHost::ScheduleBatch() {
  if (!m_batchTimer.isActive()) m_batchTimer.start();
}

void CQtCountHost::MoveQueuedRecords() {
  std::vector<std::unique_ptr<FileStatistics>> batch;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    batch.swap(m_queued);
    m_batchPosted = false;
  }
  m_batchTimer.stop();
  if (!batch.empty()) m_table.AddRows(std::move(batch));
}

void CQtCountHost::OpenDialog() {
  CloseDialog();
  auto* dialog = new CProgressDlg(m_dialogParent);
  if (!dialog->Create(m_dialogParent)) {
    delete dialog;
    return;
  }
  if (m_cancelled) dialog->Cancel();
  dialog->SetCaption(QStringLiteral("Please Wait..."));
  dialog->SetStatusText(QStringLiteral("Start To Count..."));
  dialog->show();
  dialog->repaint();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_dialog = dialog;
}

void CQtCountHost::CloseDialog() {
  CProgressDlg* dialog;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    dialog = std::exchange(m_dialog, nullptr);
  }
  if (!dialog) return;
  dialog->DestroyWindow();
  delete dialog;
}

void CQtCountHost::JoinWorker() {
  if (m_worker.joinable()) m_worker.join();
  // Whatever came after the end (nothing does) is not lost either.
  MoveQueuedRecords();
  if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
  m_watchedWindow = nullptr;
  const bool wasRunning = std::exchange(m_running, false);
  if (wasRunning) emit countEnded(m_lastResult);
}
