#include "job/ui/progress_dlg.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <utility>

#include "app/ui/dialog_units.h"

CProgressDlg::CProgressDlg(QWidget* parent, Stopwatch::NowFn now)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_status(new QLabel(this)),
      m_percent(new QLabel(QStringLiteral(" 0 %"), this)),
      m_progress(new QProgressBar(this)),
      m_path(new QLabel(this)),
      m_cancel(new QPushButton(tr("Cancel"), this)),
      m_state(now),
      m_windowThread(std::this_thread::get_id()) {
  setObjectName(QStringLiteral("progressDialog"));
  setModal(false);
  m_status->setObjectName(QStringLiteral("status"));
  m_percent->setObjectName(QStringLiteral("percent"));
  m_progress->setObjectName(QStringLiteral("progress"));
  m_path->setObjectName(QStringLiteral("path"));
  m_cancel->setObjectName(QStringLiteral("cancel"));

  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  m_cancel->setDefault(true);
  m_cancel->setAutoDefault(true);
  connect(m_cancel, &QPushButton::clicked, this, &CProgressDlg::Cancel);

  // The template's places; the texts are a unit taller and the percentage a
  // little wider, so that no font cuts them.
  const CDialogUnits units(font());
  m_status->setGeometry(units.Rect(13, 7, 158, 9));
  m_percent->setGeometry(units.Rect(83, 23, 24, 9));
  m_progress->setGeometry(units.Rect(15, 34, 154, 13));
  m_path->setGeometry(units.Rect(13, 59, 158, 9));
  m_cancel->setGeometry(units.Rect(67, 74, 50, 14));
  setFixedSize(units.Size(kWidthDlu, kHeightDlu));
}

CProgressDlg::~CProgressDlg() { DestroyWindow(); }

bool CProgressDlg::Create(QWidget* parent) {
  if (!parent) return false;
  QWidget* owner = parent->window();
  if (owner && owner != this && owner->isEnabled()) {
    owner->setEnabled(false);
    m_disabledOwner = owner;
    m_ownerDisabled = true;
  }
  if (parentWidget() != parent) setParent(parent, windowFlags());
  // A window inherits the disabled state of its parent; this one is the
  // only thing the user may still use.
  setEnabled(true);
  m_status->setFont(parent->font());
  return true;
}

void CProgressDlg::DestroyWindow() {
  if (m_ownerDisabled) {
    m_ownerDisabled = false;
    if (m_disabledOwner) m_disabledOwner->setEnabled(true);
    m_disabledOwner = nullptr;
  }
  hide();
}

void CProgressDlg::SetCaption(const QString& caption) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.SetCaption(caption.toLocal8Bit().toStdString());
  }
  RefreshDisplay();
}

void CProgressDlg::SetStatusText(const QString& status) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.SetStatus(status.toLocal8Bit().toStdString());
  }
  RefreshDisplay();
}

void CProgressDlg::Cancel() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_state.Cancel();
}

bool CProgressDlg::IsCancelled() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_state.IsCancelled();
}

int CProgressDlg::OnCountSearched(int32_t lower, int32_t upper) {
  std::unique_lock<std::mutex> lock(m_mutex);
  const int answer = m_state.OnSearched(lower, upper);
  m_rangeChanged = true;
  DisplayChangedLocked();
  lock.unlock();
  if (std::this_thread::get_id() == m_windowThread) RefreshDisplay();
  return answer;
}

int CProgressDlg::OnCountProgress(const ProgressInfo& info) {
  std::unique_lock<std::mutex> lock(m_mutex);
  const int answer = m_state.OnProgress(info);
  if (!m_state.LastRedrawn()) return answer;
  DisplayChangedLocked();
  lock.unlock();
  if (std::this_thread::get_id() == m_windowThread) RefreshDisplay();
  return answer;
}

bool CProgressDlg::OnQueryCancel() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_state.OnQueryCancel();
}

void CProgressDlg::DisplayChangedLocked() {
  if (std::this_thread::get_id() == m_windowThread) return;
  // One refresh in the queue at a time: the display shows the latest state,
  // not every step on the way.
  if (m_refreshPosted.exchange(true)) return;
  QMetaObject::invokeMethod(this, &CProgressDlg::RefreshDisplay, Qt::QueuedConnection);
}

void CProgressDlg::RefreshDisplay() {
  unsigned changes;
  bool rangeChanged;
  ProgressDisplay display;
  int32_t lower;
  int32_t upper;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refreshPosted = false;
    changes = m_state.TakeChanges();
    rangeChanged = std::exchange(m_rangeChanged, false);
    if (changes == 0 && !rangeChanged) return;
    display = m_state.Display();
    lower = m_state.Lower();
    upper = m_state.Upper();
  }
  if (changes & CProgressState::CaptionChanged) setWindowTitle(QString::fromLocal8Bit(display.caption));
  if (changes & CProgressState::StatusChanged) m_status->setText(QString::fromLocal8Bit(display.status));
  if (rangeChanged) m_progress->setRange(lower, upper);
  if (rangeChanged || (changes & CProgressState::PositionChanged)) m_progress->setValue(display.position);
  if (changes & CProgressState::PercentChanged) m_percent->setText(QString::fromStdString(display.percent));
  if (changes & CProgressState::PathChanged) ShowPath(QFile::decodeName(QByteArray::fromStdString(display.path)));
}

void CProgressDlg::ShowPath(const QString& path) {
  m_fullPath = path;
  // The file name at the end matters most: long paths lose their middle.
  m_path->setText(m_path->fontMetrics().elidedText(path, Qt::ElideMiddle, m_path->width()));
  m_path->setToolTip(path);
}

void CProgressDlg::reject() { Cancel(); }

void CProgressDlg::closeEvent(QCloseEvent* event) {
  Cancel();
  event->ignore();
}

void CProgressDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!m_fullPath.isEmpty()) ShowPath(m_fullPath);
}
