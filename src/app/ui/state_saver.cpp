#include "app/ui/state_saver.h"

#include <QEvent>

#include "app/options.h"
#include "app/source_folders.h"
#include "app/ui/main_dlg.h"
#include "app/ui/main_panel_dlg.h"
#include "app/ui/src_dir_list_ctrl.h"
#include "filters/ui/filter_tree_ctrl.h"
#include "job/ui/start_count.h"

CStateSaver::CStateSaver(CMainDlg& window) : QObject(&window), m_window(window) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(kDelayMs);
  connect(&m_timer, &QTimer::timeout, this, &CStateSaver::SaveNow);
  CMainPanelDlg* panel = m_window.GetPanel();
  panel->FilterTree().AddObserver(this);
  m_foldersObserver = panel->SourceFolders().AddObserver([this](CSourceFolderList::Change, int) { Schedule(); });
  m_window.installEventFilter(this);
}

CStateSaver::~CStateSaver() {
  m_window.removeEventFilter(this);
  if (CMainPanelDlg* panel = m_window.GetPanel()) {
    panel->FilterTree().RemoveObserver(this);
    panel->SourceFolders().RemoveObserver(m_foldersObserver);
  }
}

void CStateSaver::Schedule() {
  // The first change starts the clock; later ones ride along.
  if (!m_timer.isActive()) m_timer.start();
}

void CStateSaver::OnItemChanged(CFilterTreeItem*, unsigned changes) {
  // Expanding a branch is not worth a write of its own; it goes with the next.
  if (changes & ~unsigned(ITEM_CHANGED_EXPANDED)) Schedule();
}

bool CStateSaver::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &m_window) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
        if (m_window.isVisible()) Schedule();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void CStateSaver::SaveNow() {
  m_timer.stop();
  CMainPanelDlg* panel = m_window.GetPanel();
  // A running count has the disk (and may have every file descriptor left):
  // the save waits for its end, a second at a time.
  if (panel && RunningCount(panel)) {
    m_timer.start();
    return;
  }
  // In the order the end of the run writes them.
  WriteOptions();
  m_window.GetLayout().SavePlacement(QString::fromUtf8(CMainDlg::kPlacementSection));
  if (!panel) return;
  panel->SrcDirList()->SaveSourceFolders();
  panel->FilterTreeCtrl()->SaveFilterTree();
}
