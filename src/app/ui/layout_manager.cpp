#include "app/ui/layout_manager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSizeGrip>
#include <QWidget>
#include <algorithm>
#include <cstdint>

namespace {

// Coordinates from a profile are cut to what a widget can hold, so that the
// arithmetic on them cannot overflow.
int ClampCoordinate(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

int ClampExtent(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, QWIDGETSIZE_MAX)); }

// The available area of the screen the rectangle's centre is on (the
// primary screen when it is on none); empty without any screen.
QRect AvailableArea(const QRect& wanted) {
  QScreen* screen = QGuiApplication::screenAt(wanted.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

constexpr Qt::WindowStates kShowStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

QRect FitIntoArea(const QRect& wanted, const QRect& area) {
  if (area.isEmpty()) return wanted;
  const int width = std::min(wanted.width(), area.width());
  const int height = std::min(wanted.height(), area.height());
  const int x = std::clamp(wanted.x(), area.x(), area.x() + area.width() - width);
  const int y = std::clamp(wanted.y(), area.y(), area.y() + area.height() - height);
  return QRect(x, y, width, height);
}

CLayoutManager::CLayoutManager(QWidget* host, CAppProfile* profile) : m_host(host), m_profile(profile) {
  if (m_host) m_host->installEventFilter(this);
}

CLayoutManager::~CLayoutManager() {
  if (m_host && !m_placementSection.isEmpty()) SavePlacement(m_placementSection);
}

CAppProfile& CLayoutManager::Profile() const { return m_profile ? *m_profile : AppProfile(); }

void CLayoutManager::Init() {
  if (!m_host) return;
  if (m_host->isWindow()) {
    // Changing window flags hides a visible window; only touch them when needed.
    if (m_host->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint))
      m_host->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    m_host->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_minimumSize = m_host->size();
    m_host->setMinimumSize(m_minimumSize);
  }
  if (!m_sizeGrip) {
    m_sizeGrip = new QSizeGrip(m_host);
    m_sizeGrip->resize(m_sizeGrip->sizeHint());
    m_sizeGrip->setVisible(m_host->isWindow());
    m_sizeGrip->raise();
    PlaceSizeGrip();
  }
}

CLayoutManager::Margins CLayoutManager::ComputeMargins(const QWidget& control, AnchorPoint first,
                                                       AnchorPoint second) const {
  const QRect client = m_host->contentsRect();
  const int width = client.width();
  const int height = client.height();
  const QRect g = control.geometry();
  const int left = g.x() - client.x();
  const int top = g.y() - client.y();
  const int right = left + g.width();
  const int bottom = top + g.height();
  return Margins{left - first.x * width / 100, top - first.y * height / 100, right - second.x * width / 100,
                 bottom - second.y * height / 100};
}

bool CLayoutManager::Anchor(QWidget* control, AnchorPoint first, AnchorPoint second) {
  if (!m_host || !control || control->parentWidget() != m_host || control->isWindow()) return false;
  const Margins margins = ComputeMargins(*control, first, second);
  for (Entry& entry : m_entries) {
    if (entry.control == control) {
      entry.first = first;
      entry.second = second;
      entry.margins = margins;
      return true;
    }
  }
  m_entries.push_back(Entry{control, first, second, margins});
  return true;
}

bool CLayoutManager::Anchor(const QString& objectName, AnchorPoint first, AnchorPoint second) {
  if (!m_host || objectName.isEmpty()) return false;
  return Anchor(m_host->findChild<QWidget*>(objectName, Qt::FindDirectChildrenOnly), first, second);
}

void CLayoutManager::Rearrange() {
  if (!m_host) return;
  std::erase_if(m_entries, [](const Entry& entry) { return entry.control.isNull(); });

  const QRect client = m_host->contentsRect();
  const int width = client.width();
  const int height = client.height();

  // One batch: nothing is painted until every control is in its place.
  const bool updatesWereEnabled = m_host->updatesEnabled();
  if (updatesWereEnabled) m_host->setUpdatesEnabled(false);
  for (const Entry& entry : m_entries) {
    const int left = entry.margins.left + width * entry.first.x / 100;
    const int top = entry.margins.top + height * entry.first.y / 100;
    const int right = entry.margins.right + width * entry.second.x / 100;
    const int bottom = entry.margins.bottom + height * entry.second.y / 100;
    const QRect target(client.x() + left, client.y() + top, std::max(0, right - left), std::max(0, bottom - top));
    QWidget* control = entry.control.data();
    const QRect current = control->geometry();
    if (current == target) continue;
    if (current.size() == target.size())
      control->move(target.topLeft());
    else if (current.topLeft() == target.topLeft())
      control->resize(target.size());
    else
      control->setGeometry(target);
  }
  PlaceSizeGrip();
  if (updatesWereEnabled) m_host->setUpdatesEnabled(true);
}

void CLayoutManager::RecaptureMargins() {
  if (!m_host) return;
  std::erase_if(m_entries, [](const Entry& entry) { return entry.control.isNull(); });
  for (Entry& entry : m_entries) entry.margins = ComputeMargins(*entry.control, entry.first, entry.second);
}

void CLayoutManager::PlaceSizeGrip() {
  if (!m_sizeGrip || !m_host) return;
  const QRect client = m_host->contentsRect();
  const QSize size = m_sizeGrip->size();
  const QPoint topLeft(client.x() + client.width() - size.width(), client.y() + client.height() - size.height());
  if (m_sizeGrip->pos() != topLeft) m_sizeGrip->move(topLeft);
}

void CLayoutManager::HideSizeGrip() {
  if (m_sizeGrip) m_sizeGrip->hide();
}

bool CLayoutManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_host && event->type() == QEvent::Resize) Rearrange();
  return QObject::eventFilter(watched, event);
}

bool CLayoutManager::GetPlacement(WindowPlacement& placement) const {
  if (!m_host || !m_host->isWindow()) return false;
  const Qt::WindowStates state = m_host->windowState();
  QRect normal = m_host->normalGeometry();
  if (!normal.isValid()) normal = m_host->geometry();
  placement.left = normal.x();
  placement.top = normal.y();
  placement.right = normal.x() + normal.width();
  placement.bottom = normal.y() + normal.height();
  const bool minimized = state.testFlag(Qt::WindowMinimized);
  const bool maximized = state.testFlag(Qt::WindowMaximized);
  placement.showCmd = minimized ? WindowPlacement::SHOW_MINIMIZED
                      : maximized ? WindowPlacement::SHOW_MAXIMIZED
                                  : WindowPlacement::SHOW_NORMAL;
  placement.flags = (minimized && maximized) ? WindowPlacement::FLAG_RESTORE_TO_MAXIMIZED : 0;
  return true;
}

bool CLayoutManager::SetPlacement(const WindowPlacement& placement) {
  if (!m_host || !m_host->isWindow()) return false;
  const int left = ClampCoordinate(placement.left);
  const int top = ClampCoordinate(placement.top);
  // A profile may say anything (32767 by 32767 takes gigabytes and stops
  // the window): the window is made to fit the screen's available area.
  const QRect normal = FitIntoArea(QRect(left, top, ClampExtent(int64_t{placement.right} - left),
                                         ClampExtent(int64_t{placement.bottom} - top)),
                                   AvailableArea(QRect(left, top, 1, 1)));

  Qt::WindowStates shown;
  switch (placement.showCmd) {
    case WindowPlacement::SHOW_MAXIMIZED:
      shown = Qt::WindowMaximized;
      break;
    case WindowPlacement::SHOW_MINIMIZED:
    case 6:   // minimise
    case 7:   // show minimised without activating
    case 11:  // force minimise
      shown = Qt::WindowMinimized;
      if (placement.flags & WindowPlacement::FLAG_RESTORE_TO_MAXIMIZED) shown |= Qt::WindowMaximized;
      break;
    default:
      break;
  }

  // The normal geometry is given in the normal state, so that leaving the
  // saved state later returns to it.
  const Qt::WindowStates present = m_host->windowState();
  if (present.testAnyFlags(kShowStates)) m_host->setWindowState(present & ~kShowStates);
  m_host->setGeometry(normal);
  if (shown.toInt() != 0) m_host->setWindowState((m_host->windowState() & ~kShowStates) | shown);
  return true;
}

bool CLayoutManager::RestorePlacement(const QString& section) {
  if (!m_host) return false;
  const std::string text = Profile().GetProfileString(section.toStdString(), PLACEMENT_ENTRY);
  if (text.empty()) return false;
  WindowPlacement placement;
  if (!ParseWindowPlacement(text, placement)) return false;
  return SetPlacement(placement);
}

bool CLayoutManager::SavePlacement(const QString& section) {
  WindowPlacement placement;
  if (!GetPlacement(placement)) return false;
  return Profile().WriteProfileString(section.toStdString(), PLACEMENT_ENTRY, FormatWindowPlacement(placement));
}

void CLayoutManager::RememberPlacement(const QString& section) {
  m_placementSection = section;
  RestorePlacement(section);
}
