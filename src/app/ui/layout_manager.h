#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QSizeGrip>
#include <QString>
#include <vector>

#include "app/app_profile.h"

class QWidget;

// A point of the host's client area, as percentages (0 to 100) of its width
// and height.
struct AnchorPoint {
  int x = 0;
  int y = 0;
};

inline constexpr AnchorPoint TOP_LEFT{0, 0};
inline constexpr AnchorPoint TOP_RIGHT{100, 0};
inline constexpr AnchorPoint BOTTOM_LEFT{0, 100};
inline constexpr AnchorPoint BOTTOM_RIGHT{100, 100};

// `wanted` made to fit inside `area`: no larger than it and moved into it
// (unchanged when `area` is empty).
QRect FitIntoArea(const QRect& wanted, const QRect& area);

// Keeps the child controls of one window at fixed distances from anchor
// points of its client area, gives a top-level window its minimum size and
// remembers the window's placement in the application profile.
//
// The client area is the host's contentsRect(), so a host that keeps a menu
// bar above its controls sets its top contents margin to the bar's height.
// Hold the manager as a member of the host: it saves the remembered
// placement from its destructor, which then runs while the host window still
// exists.
class CLayoutManager : public QObject {
  Q_OBJECT

 public:
  // `profile` is where placements are kept; null means AppProfile().
  explicit CLayoutManager(QWidget* host, CAppProfile* profile = nullptr);
  ~CLayoutManager() override;
  CLayoutManager(const CLayoutManager&) = delete;
  CLayoutManager& operator=(const CLayoutManager&) = delete;

  // Run once when the host has its initial size, before anchoring. A
  // top-level host becomes resizable and its present size becomes its
  // minimum size (no maximum). Every host gets a size grip in its
  // bottom-right corner, shown for top-level windows, hidden for children.
  void Init();
  QSize GetMinimumSize() const { return m_minimumSize; }

  // Registers a direct child of the host with the anchors of its top-left
  // and bottom-right corners; the margins are taken from its present
  // rectangle. Registering a control again replaces its anchors. False for a
  // control that is not a direct child of the host.
  bool Anchor(QWidget* control, AnchorPoint first, AnchorPoint second);
  // The same for the child with this object name.
  bool Anchor(const QString& objectName, AnchorPoint first, AnchorPoint second);

  // Moves and sizes every registered control for the present client size;
  // runs by itself on every size change of the host. Controls whose
  // rectangle does not change are not touched.
  void Rearrange();
  // Takes the present rectangle of every registered control as its new
  // margins, keeping its anchors (after a control was moved by hand).
  void RecaptureMargins();

  void HideSizeGrip();
  QSizeGrip* GetSizeGrip() const { return m_sizeGrip; }

  // Remembers the section, restores the placement saved under it at once,
  // and saves the placement there when the manager is destroyed.
  void RememberPlacement(const QString& section);
  // Entry "WindowPlacement" of the section. Restoring does nothing (false)
  // when the entry is absent, empty or malformed; saving writes nothing when
  // the host is not a window or the profile cannot be written.
  bool RestorePlacement(const QString& section);
  bool SavePlacement(const QString& section);

  // The host's placement: its normal (restored) geometry (the window's
  // client area in screen coordinates, as setGeometry() takes it), its show
  // state and flags. False when the host is not a top-level window.
  bool GetPlacement(WindowPlacement& placement) const;
  // Gives the host that normal geometry and shows it in the saved state when
  // it is shown. Show states other than minimised (2, 6, 7, 11) and
  // maximised (3) restore a normal window, never a hidden one.
  bool SetPlacement(const WindowPlacement& placement);

  static constexpr const char* PLACEMENT_ENTRY = "WindowPlacement";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };
  struct Entry {
    QPointer<QWidget> control;
    AnchorPoint first;
    AnchorPoint second;
    Margins margins;
  };

  Margins ComputeMargins(const QWidget& control, AnchorPoint first, AnchorPoint second) const;
  void PlaceSizeGrip();
  CAppProfile& Profile() const;

  QPointer<QWidget> m_host;
  CAppProfile* m_profile;
  std::vector<Entry> m_entries;
  QPointer<QSizeGrip> m_sizeGrip;
  QSize m_minimumSize;
  QString m_placementSection;
};
