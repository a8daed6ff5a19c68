#include "platform/ui/splitter_control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Presses on the bar at `grab` (bar coordinates), drags to `to` and releases
// there, `to` in the parent's coordinates as the user sees the mouse.
void Drag(CSplitterControl& bar, const QPoint& grab, const QPoint& to) {
  const QPoint local = bar.mapFromParent(to);
  QTest::mousePress(&bar, Qt::LeftButton, {}, grab);
  QMouseEvent move(QEvent::MouseMove, QPointF(local), bar.mapToGlobal(QPointF(local)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&bar, &move);
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, local);
}

class SplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.resize(800, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  }
  QWidget panel;
};

TEST_F(SplitterTest, VerticalBarMovesWithinItsRangeAndReportsTheDistance) {
  CSplitterControl bar;
  ASSERT_TRUE(bar.Create(CSplitterControl::SPS_VERTICAL, QRect(200, 0, 4, 600), &panel, 1043));
  EXPECT_EQ(bar.parentWidget(), &panel);
  EXPECT_TRUE(bar.isVisible());
  bar.SetRange(10, 330);
  QSignalSpy moved(&bar, &CSplitterControl::SplitterMoved);

  struct Case {
    int mouseX;  // where the mouse is released, the bar grabbed 2 pixels from its left edge
    int left;    // where the bar's left edge ends up
  };
  const Case cases[] = {{302, 300}, {252, 250}, {2000, 330}, {-50, 10}, {12, 10}, {200, 198}};
  int previous = 200;
  for (const Case& c : cases) {
    Drag(bar, QPoint(2, 300), QPoint(c.mouseX, 300));
    EXPECT_EQ(bar.geometry(), QRect(c.left, 0, 4, 600)) << c.mouseX;
    ASSERT_EQ(moved.count(), 1) << c.mouseX;
    const QList<QVariant> args = moved.takeFirst();
    EXPECT_EQ(args.at(0).toInt(), 1043);
    EXPECT_EQ(args.at(1).toInt(), c.left - previous) << c.mouseX;
    previous = c.left;
  }
}

TEST_F(SplitterTest, HorizontalBarMovesUpAndDown) {
  CSplitterControl bar;
  ASSERT_TRUE(bar.Create(CSplitterControl::SPS_HORIZONTAL, QRect(200, 240, 600, 4), &panel, 1044));
  bar.SetRange(380, 150);  // given the wrong way round
  EXPECT_EQ(bar.GetMinimum(), 150);
  EXPECT_EQ(bar.GetMaximum(), 380);
  QSignalSpy moved(&bar, &CSplitterControl::SplitterMoved);

  Drag(bar, QPoint(300, 1), QPoint(500, 301));
  EXPECT_EQ(bar.geometry(), QRect(200, 300, 600, 4));
  Drag(bar, QPoint(300, 1), QPoint(900, 20));  // sideways movement plays no part
  EXPECT_EQ(bar.geometry(), QRect(200, 150, 600, 4));
  ASSERT_EQ(moved.count(), 2);
  EXPECT_EQ(moved.at(0).at(1).toInt(), 60);
  EXPECT_EQ(moved.at(1).at(1).toInt(), -150);
  EXPECT_EQ(moved.at(1).at(0).toInt(), 1044);
}

TEST_F(SplitterTest, WithoutARangeTheBarStaysInItsParent) {
  CSplitterControl bar;
  ASSERT_TRUE(bar.Create(CSplitterControl::SPS_VERTICAL, QRect(200, 0, 4, 600), &panel, 7));
  Drag(bar, QPoint(0, 10), QPoint(5000, 10));
  EXPECT_EQ(bar.x(), 796);
  Drag(bar, QPoint(0, 10), QPoint(-5000, 10));
  EXPECT_EQ(bar.x(), 0);
}

TEST_F(SplitterTest, CreateRefusesAMissingParentOrStyle) {
  CSplitterControl bar;
  EXPECT_FALSE(bar.Create(CSplitterControl::SPS_VERTICAL, QRect(0, 0, 4, 10), nullptr, 1));
  EXPECT_FALSE(bar.Create(0, QRect(0, 0, 4, 10), &panel, 1));
}

TEST_F(SplitterTest, PaintsItsImageInTheMiddle) {
  CSplitterControl bar;
  ASSERT_TRUE(bar.Create(CSplitterControl::SPS_VERTICAL, QRect(200, 0, 4, 100), &panel, 1));
  QPixmap image(4, 10);
  image.fill(QColor(10, 200, 30));
  bar.SetBitmap(image);
  const QImage shot = bar.grab().toImage();
  EXPECT_EQ(shot.pixelColor(1, 50), QColor(10, 200, 30));
  EXPECT_EQ(shot.pixelColor(1, 45), QColor(10, 200, 30));
  EXPECT_NE(shot.pixelColor(1, 10), QColor(10, 200, 30));
}

TEST(SplitterHelpers, ChangeSizeAndPositionInParentCoordinates) {
  QWidget parent;
  auto* w = new QWidget(&parent);
  struct Case {
    void (*change)(QWidget*);
    QRect expected;
  };
  const Case cases[] = {
      {[](QWidget* x) { CSplitterControl::ChangeWidth(x, 30, CSplitterControl::CW_KEEP_LEFT); }, {100, 50, 230, 80}},
      {[](QWidget* x) { CSplitterControl::ChangeWidth(x, 30, CSplitterControl::CW_KEEP_RIGHT); }, {70, 50, 230, 80}},
      {[](QWidget* x) { CSplitterControl::ChangeWidth(x, -30, CSplitterControl::CW_KEEP_RIGHT); }, {130, 50, 170, 80}},
      {[](QWidget* x) { CSplitterControl::ChangeHeight(x, 20, CSplitterControl::CH_KEEP_TOP); }, {100, 50, 200, 100}},
      {[](QWidget* x) { CSplitterControl::ChangeHeight(x, 20, CSplitterControl::CH_KEEP_BOTTOM); }, {100, 30, 200, 100}},
      {[](QWidget* x) { CSplitterControl::ChangeHeight(x, -500, CSplitterControl::CH_KEEP_TOP); }, {100, 50, 200, 0}},
      {[](QWidget* x) { CSplitterControl::ChangeWidth(x, -500, CSplitterControl::CW_KEEP_RIGHT); }, {300, 50, 0, 80}},
      {[](QWidget* x) { CSplitterControl::ChangeWidth(x, 30, 99); }, {100, 50, 200, 80}},
      {[](QWidget* x) { CSplitterControl::ChangePos(x, 15, 25); }, {85, 75, 200, 80}},  // by -dx, dy
      {[](QWidget* x) { CSplitterControl::ChangePos(x, -15, -25); }, {115, 25, 200, 80}},
  };
  for (const Case& c : cases) {
    w->setGeometry(100, 50, 200, 80);
    c.change(w);
    EXPECT_EQ(w->geometry(), c.expected);
  }
  CSplitterControl::ChangeWidth(nullptr, 1);
  CSplitterControl::ChangeHeight(nullptr, 1);
  CSplitterControl::ChangePos(nullptr, 1, 1);
}

}  // namespace
