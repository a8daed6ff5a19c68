#include "app/ui/layout_manager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDialog>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// Counts the move and resize events a control receives.
class GeometryEvents : public QObject {
 public:
  explicit GeometryEvents(QWidget* watched) { watched->installEventFilter(this); }
  int moves = 0;
  int resizes = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move) ++moves;
    if (event->type() == QEvent::Resize) ++resizes;
    return false;
  }
};

// A panel (a child host, like the main window's panel) inside a shown
// top-level window, so that its size changes arrive at once.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top.resize(1200, 900);
    panel = new QWidget(&top);
    panel->setGeometry(0, 0, 600, 400);
    top.show();
  }
  QWidget* Child(const QRect& rect, const char* name = "") {
    auto* child = new QWidget(panel);
    child->setObjectName(name);
    child->setGeometry(rect);
    child->show();
    return child;
  }

  QWidget top;
  QWidget* panel = nullptr;
};

TEST_F(LayoutTest, ControlsFollowTheirAnchorsOnResize) {
  CLayoutManager layout(panel);
  layout.Init();
  QWidget* tree = Child({10, 10, 100, 380});
  QWidget* sources = Child({120, 10, 470, 100});
  QWidget* result = Child({120, 120, 470, 170});
  QWidget* summary = Child({120, 300, 470, 90});
  QWidget* label = Child({130, 310, 50, 20});
  QWidget* third = Child({100, 100, 50, 50});  // at a third: truncation and order of the arithmetic
  layout.Anchor(tree, TOP_LEFT, BOTTOM_LEFT);
  layout.Anchor(sources, TOP_LEFT, TOP_RIGHT);
  layout.Anchor(result, TOP_LEFT, BOTTOM_RIGHT);
  layout.Anchor(summary, BOTTOM_LEFT, BOTTOM_RIGHT);
  layout.Anchor(label, BOTTOM_LEFT, BOTTOM_LEFT);
  layout.Anchor(third, AnchorPoint{33, 33}, AnchorPoint{33, 33});

  panel->resize(850, 501);

  EXPECT_EQ(tree->geometry(), QRect(10, 10, 100, 481));
  EXPECT_EQ(sources->geometry(), QRect(120, 10, 720, 100));
  EXPECT_EQ(result->geometry(), QRect(120, 120, 720, 271));
  EXPECT_EQ(summary->geometry(), QRect(120, 401, 720, 90));
  EXPECT_EQ(label->geometry(), QRect(130, 411, 50, 20));
  // Margins at 600 x 400: 100 - 198 = -98 and 100 - 132 = -32. At 850 x 501
  // the anchor is at 850 * 33 / 100 = 280 and 501 * 33 / 100 = 165.
  EXPECT_EQ(third->geometry(), QRect(182, 133, 50, 50));

  panel->resize(600, 400);
  EXPECT_EQ(tree->geometry(), QRect(10, 10, 100, 380));
  EXPECT_EQ(summary->geometry(), QRect(120, 300, 470, 90));
  EXPECT_EQ(third->geometry(), QRect(100, 100, 50, 50));
}

TEST_F(LayoutTest, UnchangedControlsAreNotTouched) {
  CLayoutManager layout(panel);
  QWidget* sources = Child({120, 10, 470, 100});
  QWidget* label = Child({130, 310, 50, 20});
  layout.Anchor(sources, TOP_LEFT, TOP_RIGHT);
  layout.Anchor(label, BOTTOM_LEFT, BOTTOM_LEFT);
  GeometryEvents sourceEvents(sources);
  GeometryEvents labelEvents(label);

  panel->resize(600, 450);  // taller only: the top row stays as it is
  EXPECT_EQ(sourceEvents.moves + sourceEvents.resizes, 0);
  EXPECT_EQ(labelEvents.moves, 1);
  EXPECT_EQ(labelEvents.resizes, 0);  // moved without resizing

  panel->resize(700, 450);
  EXPECT_EQ(sourceEvents.moves, 0);  // resized without moving
  EXPECT_EQ(sourceEvents.resizes, 1);
  EXPECT_EQ(labelEvents.moves + labelEvents.resizes, 1);
}

TEST_F(LayoutTest, RecapturedMarginsKeepAHandMadeChange) {
  CLayoutManager layout(panel);
  QWidget* tree = Child({10, 10, 100, 380});
  QWidget* result = Child({120, 120, 470, 170});
  layout.Anchor(tree, TOP_LEFT, BOTTOM_LEFT);
  layout.Anchor(result, TOP_LEFT, BOTTOM_RIGHT);

  // A splitter drag of 40 pixels to the right.
  tree->setGeometry(10, 10, 140, 380);
  result->setGeometry(160, 120, 430, 170);
  layout.RecaptureMargins();
  panel->resize(700, 500);
  EXPECT_EQ(tree->geometry(), QRect(10, 10, 140, 480));
  EXPECT_EQ(result->geometry(), QRect(160, 120, 530, 270));

  // Without recapturing, the old margins win again.
  result->setGeometry(200, 120, 490, 270);
  panel->resize(650, 500);
  EXPECT_EQ(result->geometry(), QRect(160, 120, 480, 270));
}

TEST_F(LayoutTest, AnchorsByNameAndOnlyDirectChildren) {
  CLayoutManager layout(panel);
  QWidget* list = Child({120, 10, 470, 100}, "sourceList");
  QWidget stranger;
  auto* grandchild = new QWidget(list);
  EXPECT_TRUE(layout.Anchor(QStringLiteral("sourceList"), TOP_LEFT, TOP_RIGHT));
  EXPECT_FALSE(layout.Anchor(QStringLiteral("noSuchControl"), TOP_LEFT, TOP_RIGHT));
  EXPECT_FALSE(layout.Anchor(&stranger, TOP_LEFT, TOP_RIGHT));
  EXPECT_FALSE(layout.Anchor(grandchild, TOP_LEFT, TOP_RIGHT));
  EXPECT_FALSE(layout.Anchor(nullptr, TOP_LEFT, TOP_RIGHT));
  // Anchoring again replaces the anchors.
  EXPECT_TRUE(layout.Anchor(list, TOP_LEFT, BOTTOM_RIGHT));
  panel->resize(640, 420);
  EXPECT_EQ(list->geometry(), QRect(120, 10, 510, 120));

  // A control destroyed while registered is forgotten.
  delete list;
  panel->resize(660, 420);
  layout.RecaptureMargins();
}

TEST_F(LayoutTest, ClientAreaIsTheContentsRect) {
  panel->setContentsMargins(0, 30, 0, 0);  // a bar of 30 pixels above the controls
  CLayoutManager layout(panel);
  QWidget* body = Child({0, 30, 600, 370});
  layout.Anchor(body, TOP_LEFT, BOTTOM_RIGHT);
  panel->resize(700, 500);
  EXPECT_EQ(body->geometry(), QRect(0, 30, 700, 470));
}

TEST_F(LayoutTest, SizeGripSitsInTheCornerHiddenForChildren) {
  CLayoutManager layout(panel);
  layout.Init();
  ASSERT_NE(layout.GetSizeGrip(), nullptr);
  EXPECT_FALSE(layout.GetSizeGrip()->isVisible());
  EXPECT_TRUE(layout.GetMinimumSize().isEmpty());  // a child has no minimum size
  panel->resize(700, 500);
  EXPECT_EQ(layout.GetSizeGrip()->geometry().bottomRight(), QPoint(699, 499));

  QWidget window;
  window.resize(500, 300);
  CLayoutManager windowLayout(&window);
  windowLayout.Init();
  window.show();
  EXPECT_TRUE(windowLayout.GetSizeGrip()->isVisible());
  windowLayout.HideSizeGrip();
  EXPECT_FALSE(windowLayout.GetSizeGrip()->isVisible());
}

TEST(LayoutMinimumSize, TopLevelWindowCannotShrinkBelowItsFirstSize) {
  QWidget window;
  window.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  window.resize(520, 340);
  window.setMaximumSize(520, 340);
  CLayoutManager layout(&window);
  layout.Init();
  EXPECT_EQ(layout.GetMinimumSize(), QSize(520, 340));
  EXPECT_EQ(window.minimumSize(), QSize(520, 340));
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));

  for (const QSize& asked : {QSize(200, 100), QSize(519, 600), QSize(900, 339)}) {
    window.resize(asked);
    EXPECT_EQ(window.size(), asked.expandedTo(QSize(520, 340))) << asked.width() << "x" << asked.height();
  }
  window.resize(1600, 1000);  // no maximum
  EXPECT_EQ(window.size(), QSize(1600, 1000));
}

// Placement: a top-level window with a profile in a temporary folder.
class PlacementTest : public ::testing::Test {
 protected:
  std::string Entry() const { return profile.GetProfileString("MainDlg", CLayoutManager::PLACEMENT_ENTRY); }
  void Store(const std::string& value) { ASSERT_TRUE(profile.WriteProfileString("MainDlg", "WindowPlacement", value)); }

  // A window as the main window makes one: a dialog at its template size,
  // then the manager.
  std::unique_ptr<QWidget> MakeWindow() {
    auto window = std::make_unique<QDialog>();
    window->resize(400, 300);
    return window;
  }
  static void Settle() { QApplication::processEvents(); }

  TempDir dir;
  CAppProfile profile{dir / "user/tallyfox.ini"};
};

TEST_F(PlacementTest, FirstRunKeepsTheWindowAndWritesTheEntryAtTheEnd) {
  auto window = MakeWindow();
  window->setGeometry(30, 40, 400, 300);
  {
    CLayoutManager layout(window.get(), &profile);
    layout.Init();
    layout.RememberPlacement("MainDlg");
    window->show();
    Settle();
    EXPECT_EQ(window->size(), QSize(400, 300));
    EXPECT_EQ(Entry(), "");
  }
  EXPECT_EQ(Entry(), "30,40,430,340,1,0");
}

TEST_F(PlacementTest, NormalPlacementRoundTrip) {
  Store("100,120,600,470,1,0");
  auto window = MakeWindow();
  {
    CLayoutManager layout(window.get(), &profile);
    layout.Init();
    layout.RememberPlacement("MainDlg");
    window->show();
    Settle();
    EXPECT_EQ(window->geometry(), QRect(100, 120, 500, 350));
    EXPECT_EQ(window->windowState(), Qt::WindowNoState);
    window->setGeometry(150, 160, 640, 480);
    Settle();
  }
  EXPECT_EQ(Entry(), "150,160,790,640,1,0");
}

TEST_F(PlacementTest, MaximisedAndMinimisedStatesComeBack) {
  struct Case {
    const char* stored;
    Qt::WindowStates expected;
  };
  const Case cases[] = {
      {"100,120,600,470,3,0", Qt::WindowMaximized},
      {"100,120,600,470,2,0", Qt::WindowMinimized},
      {"100,120,600,470,2,2", Qt::WindowMinimized | Qt::WindowMaximized},
  };
  for (const Case& c : cases) {
    Store(c.stored);
    auto window = MakeWindow();
    {
      CLayoutManager layout(window.get(), &profile);
      layout.Init();
      layout.RememberPlacement("MainDlg");
      window->show();
      Settle();
      EXPECT_EQ(window->windowState(), c.expected) << c.stored;
      EXPECT_EQ(window->normalGeometry(), QRect(100, 120, 500, 350)) << c.stored;
    }
    // Saved again as it was: the normal rectangle, not the maximised one.
    EXPECT_EQ(Entry(), c.stored);
  }
}

TEST_F(PlacementTest, RestoringAMaximisedWindowGivesTheSavedRectangle) {
  Store("100,120,600,470,3,0");
  auto window = MakeWindow();
  CLayoutManager layout(window.get(), &profile);
  layout.Init();
  layout.RememberPlacement("MainDlg");
  window->show();
  Settle();
  ASSERT_TRUE(window->isMaximized());
  window->showNormal();
  Settle();
  EXPECT_EQ(window->geometry(), QRect(100, 120, 500, 350));
}

TEST_F(PlacementTest, ClosingMaximisedWritesShowStateThree) {
  auto window = MakeWindow();
  window->setGeometry(50, 60, 400, 300);
  {
    CLayoutManager layout(window.get(), &profile);
    layout.Init();
    layout.RememberPlacement("MainDlg");
    window->show();
    Settle();
    window->showMaximized();
    Settle();
    window->hide();  // the dialog ends before the window is destroyed
  }
  EXPECT_EQ(Entry(), "50,60,450,360,3,0");
}

TEST_F(PlacementTest, MalformedEntriesLeaveTheWindowAlone) {
  for (const char* stored : {"100,120,600,470,1", "a,b,c,d,e,f", "100;120;600;470;3;0", "100,120,600,470,3,"}) {
    Store(stored);
    auto window = MakeWindow();
    window->setGeometry(30, 40, 400, 300);
    CLayoutManager layout(window.get(), &profile);
    layout.Init();
    EXPECT_FALSE(layout.RestorePlacement("MainDlg")) << stored;
    window->show();
    Settle();
    EXPECT_EQ(window->geometry(), QRect(30, 40, 400, 300)) << stored;
    EXPECT_EQ(window->windowState(), Qt::WindowNoState) << stored;
  }
}

TEST_F(PlacementTest, OddValuesNeverHideOrShrinkTheWindow) {
  struct Case {
    const char* stored;
    QRect expected;
  };
  const Case cases[] = {
      {"100,120,600,470,0,0", QRect(100, 120, 500, 350)},  // "hidden" restores a normal window
      {"100,120,150,130,1,0", QRect(100, 120, 400, 300)},  // never below the minimum size
      {"300,270,100,120,1,0", QRect(300, 270, 400, 300)},  // edges the wrong way round
  };
  for (const Case& c : cases) {
    Store(c.stored);
    auto window = MakeWindow();
    CLayoutManager layout(window.get(), &profile);
    layout.Init();
    EXPECT_TRUE(layout.RestorePlacement("MainDlg"));
    window->show();
    Settle();
    EXPECT_TRUE(window->isVisible()) << c.stored;
    EXPECT_EQ(window->windowState(), Qt::WindowNoState) << c.stored;
    EXPECT_EQ(window->geometry(), c.expected) << c.stored;
  }

  Store("-2147483648,-2147483648,2147483647,2147483647,1,0");
  auto window = MakeWindow();
  CLayoutManager layout(window.get(), &profile);
  layout.Init();
  EXPECT_TRUE(layout.RestorePlacement("MainDlg"));
  EXPECT_LE(window->width(), QWIDGETSIZE_MAX);
  EXPECT_GE(window->width(), 400);
}

// The restored rectangle fits the screen's available area: never larger, and
// moved inside it, whatever the profile says.
TEST_F(PlacementTest, RestoredPlacementFitsTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_FALSE(area.isEmpty());
  struct Case {
    std::string stored;
    QRect expected;
  };
  const std::vector<Case> cases = {
      {"0,0,32767,32767,1,0", area},
      {"0,0,32767,32767,3,0", area},  // the normal size behind a maximised window too
      {std::to_string(area.right() - 100) + "," + std::to_string(area.y() + 10) + "," +
           std::to_string(area.right() + 400) + "," + std::to_string(area.y() + 470),
       QRect(area.right() + 1 - 500, area.y() + 10, 500, 460)},
      {"-5000,-5000,-4500,-4600,1,0", QRect(area.x(), area.y(), 500, 400)},
      {"100000,100000,100500,100400,1,0", QRect(area.right() + 1 - 500, area.bottom() + 1 - 400, 500, 400)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Store(c.stored + (std::count(c.stored.begin(), c.stored.end(), ',') == 3 ? ",1,0" : ""));
    auto window = MakeWindow();
    CLayoutManager layout(window.get(), &profile);
    layout.Init();
    EXPECT_TRUE(layout.RestorePlacement("MainDlg"));
    window->setWindowState(Qt::WindowNoState);
    Settle();
    EXPECT_EQ(window->geometry(), c.expected);
    EXPECT_TRUE(area.contains(window->geometry()));
  }
}

TEST(FitIntoArea, ShrinksAndMovesIntoTheArea) {
  const QRect area(10, 20, 800, 600);
  EXPECT_EQ(FitIntoArea(QRect(50, 60, 300, 200), area), QRect(50, 60, 300, 200));
  EXPECT_EQ(FitIntoArea(QRect(0, 0, 32767, 32767), area), area);
  EXPECT_EQ(FitIntoArea(QRect(700, 500, 300, 200), area), QRect(510, 420, 300, 200));
  EXPECT_EQ(FitIntoArea(QRect(-90, -90, 300, 200), area), QRect(10, 20, 300, 200));
  EXPECT_EQ(FitIntoArea(QRect(5, 5, 300, 200), QRect()), QRect(5, 5, 300, 200));
}

TEST_F(PlacementTest, ChildWindowsAndUnwritableProfilesSaveNothing) {
  QWidget top;
  auto* child = new QWidget(&top);
  CLayoutManager childLayout(child, &profile);
  WindowPlacement placement;
  EXPECT_FALSE(childLayout.GetPlacement(placement));
  EXPECT_FALSE(childLayout.SavePlacement("MainDlg"));

  CAppProfile folder(dir.MakeDir("not-a-file"));
  auto window = MakeWindow();
  CLayoutManager layout(window.get(), &folder);
  EXPECT_FALSE(layout.SavePlacement("MainDlg"));
  EXPECT_EQ(ReadFile(profile.GetPath()), "");
}

}  // namespace
