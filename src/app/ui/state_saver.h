#pragma once

#include <QObject>
#include <QTimer>

#include "filters/filter_tree.h"

class CMainDlg;

// Saves what the user set up (the options, the source folders with their
// ticks, the filter tree and the main window's placement) soon after it
// changes, not only when the run ends: a run ended by a signal or a crash
// loses at most the last second. Changes within a second are written once.
// Every file goes through the same atomic writes as at the end of the run.
class CStateSaver : public QObject, private CFilterTreeObserver {
  Q_OBJECT

 public:
  static constexpr int kDelayMs = 1000;

  // Watches the window's panel from now on; the window owns the saver.
  explicit CStateSaver(CMainDlg& window);
  ~CStateSaver() override;

  // Whether a save is due.
  bool Pending() const { return m_timer.isActive(); }
  // Writes everything now (what the timer does when it fires); while a
  // count runs it waits another second instead.
  void SaveNow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Schedule();
  void OnItemInserted(CFilterTreeItem*) override { Schedule(); }
  void OnItemRemoved(CFilterTreeItem*, int) override { Schedule(); }
  void OnItemChanged(CFilterTreeItem*, unsigned changes) override;
  void OnReset() override { Schedule(); }

  CMainDlg& m_window;
  QTimer m_timer;
  int m_foldersObserver = 0;
};
