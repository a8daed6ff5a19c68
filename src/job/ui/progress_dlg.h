#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "job/count_host.h"
#include "job/progress_state.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The small window a count shows while it runs. While it exists the top-level
// window of its parent is disabled, so the user can only watch and cancel.
//
// The answers the worker needs (go on or stop, cancelled) come from a
// CProgressState that the dialog keeps under a lock, so the worker asks
// without waiting for the window thread; what the display shows follows on
// the window thread, at most once per redraw interval.
class CProgressDlg : public QDialog {
  Q_OBJECT

 public:
  // `now` drives the redraw interval (tests pass their own clock).
  explicit CProgressDlg(QWidget* parent = nullptr, Stopwatch::NowFn now = &Stopwatch::SteadyNowMs);
  // Enables the disabled owner again.
  ~CProgressDlg() override;
  CProgressDlg(const CProgressDlg&) = delete;
  CProgressDlg& operator=(const CProgressDlg&) = delete;

  // Disables the top-level window of `parent` (when it is enabled) and makes
  // the dialog a window of its own with that parent; shows nothing yet.
  // False without a parent widget, the owner then left as it was.
  bool Create(QWidget* parent);
  // Enables the owner again (when this dialog disabled it) and hides the
  // dialog; the owner of the object deletes it.
  void DestroyWindow();

  // Window thread.
  void SetCaption(const QString& caption);
  void SetStatusText(const QString& status);
  // The Cancel button, Escape and the close box: the count stops at its
  // next question; the dialog stays until the count ends.
  void Cancel();
  bool IsCancelled() const;
  // Whether Create() disabled the owner (and the destructor will enable it).
  bool DisabledOwner() const { return m_ownerDisabled; }

  // Any thread; the count job's messages to the progress display.
  // WM_COUNT_SEARCHED: the bar's range becomes lower to upper. Answers 0.
  int OnCountSearched(int32_t lower, int32_t upper);
  // WM_COUNT_PROGRESS: 1 goes on, 0 stops.
  int OnCountProgress(const ProgressInfo& info);
  // WM_COUNT_QUERY_CANCEL.
  bool OnQueryCancel() const;

  // Brings the widgets up to the state now, on the window thread. Called by
  // itself after every change; tests call it to settle the display.
  void RefreshDisplay();

  // Dialog template size in dialog units.
  static constexpr int kWidthDlu = 186;
  static constexpr int kHeightDlu = 95;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Called with m_mutex held after the state may have changed.
  void DisplayChangedLocked();
  void ShowPath(const QString& path);

  QLabel* m_status;
  QLabel* m_percent;
  QProgressBar* m_progress;
  QLabel* m_path;
  QPushButton* m_cancel;
  QString m_fullPath;

  mutable std::mutex m_mutex;
  CProgressState m_state;
  bool m_rangeChanged = false;
  std::atomic<bool> m_refreshPosted{false};
  const std::thread::id m_windowThread;

  QPointer<QWidget> m_disabledOwner;
  bool m_ownerDisabled = false;
};
