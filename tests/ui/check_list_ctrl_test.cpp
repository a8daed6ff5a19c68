#include "app/ui/check_list_ctrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "app/ui/check_box_painter.h"
#include "app/ui/check_header_ctrl.h"
#include "platform/trace.h"

namespace {

const QColor kBorder(51, 102, 153);
const QColor kTick(51, 153, 51);

TEST(CheckBoxRule, BoxStandsLeftOrInTheMiddleAndShrinksInLowItems) {
  struct Case {
    QRect item;
    bool textEmpty;
    QRect box;
  };
  const Case cases[] = {
      {{0, 0, 50, 17}, true, {18, 2, 13, 13}},     // 6 + 38 / 2 - 7
      {{0, 0, 50, 17}, false, {6, 2, 13, 13}},
      {{100, 40, 51, 18}, true, {118, 42, 13, 13}},  // (18 - 13) / 2 = 2
      {{0, 0, 400, 13}, false, {6, 0, 13, 13}},
      {{0, 0, 50, 9}, true, {18, 0, 9, 9}},         // lower than a box: as high as the item
      {{0, 0, 50, 9}, false, {6, 0, 9, 9}},
  };
  for (const Case& c : cases) EXPECT_EQ(check_box::BoxRect(c.item, c.textEmpty), c.box) << c.item.width();
}

TEST(CheckBoxRule, TickIsSevenStrokesInsideAFramedBox) {
  QImage image(13, 13, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    check_box::DrawBox(painter, QRect(0, 0, 13, 13), true, Qt::white);
  }
  const int strokes[7][2] = {{9, 3}, {8, 4}, {7, 5}, {6, 6}, {5, 7}, {4, 6}, {3, 5}};
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 13; ++x) {
      QColor expected = Qt::white;
      if (x == 0 || y == 0 || x == 12 || y == 12) expected = kBorder;
      for (const auto& s : strokes)
        if (x == s[0] && y >= s[1] && y < s[1] + 3) expected = kTick;
      ASSERT_EQ(image.pixel(x, y), expected.rgb()) << x << "," << y;
    }
  }
}

// The source folder list's shape: an empty column 0 with the boxes and a
// header box, then the path column.
class CheckListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.InsertColumn(0, QString(), Qt::AlignLeft, 50);
    list.InsertColumn(1, QStringLiteral("Directory"), Qt::AlignLeft, 300);
    list.SetHeaderState(0, 1);
    list.resize(420, 260);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  }
  int AddRow(int state, const QString& path = QStringLiteral("/src/a")) {
    const int row = list.InsertRow(list.GetItemCount(), QString());
    list.SetCellState(row, 0, state, false);
    list.SetItemText(row, 1, path);
    return row;
  }
  QRect Box(int row, int column) const {
    return check_box::BoxRect(list.GetCellRect(row, column), list.GetItemText(row, column).isEmpty());
  }
  void Click(const QPoint& point) { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point); }
  QPoint HeaderPoint(int column) const {
    CCheckHeaderCtrl* header = list.GetHeaderCtrl();
    return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->viewport()->height() / 2);
  }
  void ClickHeader(int column) {
    QTest::mouseClick(list.GetHeaderCtrl()->viewport(), Qt::LeftButton, {}, HeaderPoint(column));
  }
  std::vector<int> Column(int column) const {
    std::vector<int> states;
    for (int row = 0; row < list.GetItemCount(); ++row) states.push_back(list.GetCellState(row, column));
    return states;
  }
  QImage Shot() { return list.viewport()->grab().toImage(); }
  // Through the window, as the window system delivers it: press, release,
  // double click, release.
  void DoubleClick(QWidget* target, const QPoint& point) {
    QTest::mouseDClick(list.windowHandle(), Qt::LeftButton, {}, target->mapTo(&list, point));
  }

  CCheckListCtrl list;
};

TEST_F(CheckListTest, ClickOnABoxTogglesItThenTellsTheParent) {
  AddRow(2);
  AddRow(2);
  AddRow(1);
  struct Seen {
    int row, column, cell, header;
  };
  std::vector<Seen> seen;
  QObject::connect(&list, &CCheckListCtrl::WM_CHECK_LIST_CTRL_CHECKBOX_CLICKED, [&](int row, int column) {
    seen.push_back({row, column, list.GetCellState(row, column), list.GetHeaderState(column)});
  });

  // Ticking the last unticked row ticks the header box.
  Click(Box(2, 0).center());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].row, 2);
  EXPECT_EQ(seen[0].column, 0);
  EXPECT_EQ(seen[0].cell, 2);    // already toggled when the parent hears of it
  EXPECT_EQ(seen[0].header, 2);  // and the header already in step
  EXPECT_EQ(Column(0), (std::vector<int>{2, 2, 2}));

  // Unticking any row unticks it; the corners of the box are inside.
  Click(Box(0, 0).topLeft());
  Click(Box(1, 0).bottomRight());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].header, 1);
  EXPECT_EQ(Column(0), (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(list.GetHeaderState(0), 1);
  EXPECT_EQ(list.CountTickedInColumn(0), 1);
}

TEST_F(CheckListTest, ClicksBesideBoxesChangeNothing) {
  AddRow(2);
  AddRow(0);  // a row without a box
  list.SetCellState(0, 1, 0, false);
  QSignalSpy clicked(&list, &CCheckListCtrl::WM_CHECK_LIST_CTRL_CHECKBOX_CLICKED);
  const QRect box = Box(0, 0);
  const QRect emptyRowCell = list.GetCellRect(1, 0);
  const QRect lastRow = list.GetCellRect(1, 0);
  const QPoint misses[] = {
      box.topLeft() - QPoint(1, 0),      box.topRight() + QPoint(1, 0), box.bottomLeft() + QPoint(0, 1),
      box.topLeft() - QPoint(0, 1),      emptyRowCell.center(),         Box(1, 0).center(),
      list.GetCellRect(0, 1).center(),   lastRow.center() + QPoint(0, 60),  // below the last row
      QPoint(list.GetCellRect(0, 1).right() + 20, box.center().y()),        // right of the last column
  };
  for (const QPoint& point : misses) Click(point);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_EQ(Column(0), (std::vector<int>{2, 0}));
  EXPECT_EQ(list.GetHeaderState(0), 1);
}

TEST_F(CheckListTest, OddStatesShowUntickedAndAClickTicksThem) {
  AddRow(3);
  AddRow(-1);
  EXPECT_EQ(list.CountTickedInColumn(0), 0);
  list.UpdateHeaderStates();
  EXPECT_EQ(list.GetHeaderState(0), 1);
  Click(Box(0, 0).center());
  EXPECT_EQ(list.GetCellState(0, 0), 2);
  const QImage shot = Shot();
  const QRect box = Box(1, 0);
  EXPECT_EQ(shot.pixel(box.topLeft()), kBorder.rgb());
  EXPECT_EQ(shot.pixel(box.x() + 9, box.y() + 4), list.palette().color(QPalette::Base).rgb());
}

TEST_F(CheckListTest, HeaderClickTogglesTheColumnWithoutTellingTheParent) {
  AddRow(2);
  AddRow(1);
  AddRow(0);
  AddRow(7);
  QSignalSpy clicked(&list, &CCheckListCtrl::WM_CHECK_LIST_CTRL_CHECKBOX_CLICKED);
  brindle::ScopedTraceCapture trace;

  ClickHeader(0);
  EXPECT_EQ(list.GetHeaderState(0), 2);
  EXPECT_EQ(Column(0), (std::vector<int>{2, 2, 0, 2}));  // rows without a box keep none
  ClickHeader(0);
  EXPECT_EQ(list.GetHeaderState(0), 1);
  EXPECT_EQ(Column(0), (std::vector<int>{1, 1, 0, 1}));
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_TRUE(trace.Contains("OnColumnClick 0\n"));

  // A header item without a box does nothing.
  list.SetCellState(0, 1, 2, false);
  ClickHeader(1);
  EXPECT_EQ(list.GetHeaderState(1), 0);
  EXPECT_EQ(list.GetCellState(0, 1), 2);
  EXPECT_TRUE(trace.Contains("OnColumnClick 1\n"));
  const QPoint press = HeaderPoint(1);
  EXPECT_TRUE(trace.Contains(QStringLiteral("OnLButtonDown: %1, %2\n").arg(press.x()).arg(press.y()).toStdString()));
}

TEST_F(CheckListTest, DoubleClickTogglesACellOnceAndAColumnTwice) {
  AddRow(1);
  AddRow(1);
  QSignalSpy clicked(&list, &CCheckListCtrl::WM_CHECK_LIST_CTRL_CHECKBOX_CLICKED);
  DoubleClick(list.viewport(), Box(0, 0).center());
  EXPECT_EQ(Column(0), (std::vector<int>{2, 1}));
  EXPECT_EQ(clicked.count(), 1);

  QSignalSpy headerClicks(list.GetHeaderCtrl(), &QHeaderView::sectionClicked);
  DoubleClick(list.GetHeaderCtrl()->viewport(), HeaderPoint(0));
  EXPECT_EQ(headerClicks.count(), 2);
  EXPECT_EQ(list.GetHeaderState(0), 1);  // 1 -> 2 -> 1
  EXPECT_EQ(Column(0), (std::vector<int>{1, 1}));
  EXPECT_EQ(clicked.count(), 1);
}

TEST_F(CheckListTest, KeysNeverToggleBoxes) {
  AddRow(1);
  AddRow(2);
  list.setFocus();
  list.setCurrentItem(list.topLevelItem(0));
  for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down, Qt::Key_Space, Qt::Key_Plus, Qt::Key_Minus})
    QTest::keyClick(&list, Qt::Key(key));
  EXPECT_EQ(Column(0), (std::vector<int>{1, 2}));
}

TEST_F(CheckListTest, UpdateHeaderStatesFollowsTheRows) {
  struct Case {
    std::vector<int> rows;
    int header;
    int expected;
  };
  const Case cases[] = {
      {{2, 2, 2}, 1, 2}, {{2, 1, 2}, 2, 1}, {{2, 0}, 2, 1},  // a row without a box is not ticked
      {{2, 2}, 0, 0},                                      // no header box: left alone
      {{2, 3}, 1, 1},
  };
  for (const Case& c : cases) {
    list.DeleteAllRows();
    for (int state : c.rows) AddRow(state);
    list.SetHeaderState(0, c.header);
    list.UpdateHeaderStates();
    EXPECT_EQ(list.GetHeaderState(0), c.expected);
  }
}

TEST_F(CheckListTest, BoxIsCentredInAnEmptyCellAndLeftBeforeText) {
  AddRow(1);
  list.InsertRow(1, QStringLiteral("with text"));
  list.SetCellState(1, 0, 1, false);
  const QRect empty = list.GetCellRect(0, 0);
  const QRect withText = list.GetCellRect(1, 0);
  const int top = empty.y() + (empty.height() - 13) / 2;
  EXPECT_EQ(Box(0, 0), QRect(empty.x() + 6 + (empty.width() - 12) / 2 - 7, top, 13, 13));
  EXPECT_EQ(Box(1, 0).x(), withText.x() + 6);

  // The left-hand place hits nothing in the empty cell, the middle nothing in the other.
  Click(QPoint(withText.x() + 8, Box(0, 0).center().y()));
  Click(QPoint(Box(0, 0).center().x(), Box(1, 0).center().y()));
  EXPECT_EQ(Column(0), (std::vector<int>{1, 1}));
  Click(Box(0, 0).center());
  Click(Box(1, 0).center());
  EXPECT_EQ(Column(0), (std::vector<int>{2, 2}));

  list.clearSelection();
  const QImage shot = Shot();
  for (int row : {0, 1}) {
    const QRect box = Box(row, 0);
    EXPECT_EQ(shot.pixel(box.topLeft()), kBorder.rgb());
    EXPECT_EQ(shot.pixel(box.bottomRight()), kBorder.rgb());
    EXPECT_EQ(shot.pixel(box.x() + 9, box.y() + 3), kTick.rgb());
    EXPECT_EQ(shot.pixel(box.x() + 3, box.y() + 7), kTick.rgb());
  }
  // The text starts 6 pixels after the box: nothing but background between.
  const QRect box = Box(1, 0);
  for (int x = box.right() + 1; x < box.right() + 7; ++x)
    EXPECT_EQ(shot.pixel(x, box.center().y()), list.palette().color(QPalette::Base).rgb()) << x;
}

TEST_F(CheckListTest, ColumnOfWidthZeroCannotBeHit) {
  list.InsertColumn(2, QStringLiteral("Size"), Qt::AlignRight, 60);
  AddRow(2);
  list.SetCellState(0, 1, 2, false);
  list.setColumnWidth(1, 0);
  QSignalSpy clicked(&list, &CCheckListCtrl::WM_CHECK_LIST_CTRL_CHECKBOX_CLICKED);
  EXPECT_TRUE(list.GetCellRect(0, 1).isEmpty());
  EXPECT_EQ(list.GetCellRect(0, 0).right(), list.columnViewportPosition(2) - 1);
  Click(QPoint(list.columnViewportPosition(1), list.GetCellRect(0, 0).center().y()));
  EXPECT_EQ(list.GetCellState(0, 1), 2);
  EXPECT_EQ(clicked.count(), 0);

  // Column 0 reaches the next column that has a width, not beyond.
  list.setColumnWidth(2, 0);
  EXPECT_EQ(list.GetCellRect(0, 0).width(), 50);
  list.setColumnWidth(0, 0);
  EXPECT_TRUE(list.GetCellRect(0, 0).isEmpty());
  Click(QPoint(list.columnViewportPosition(0), list.GetCellRect(0, 0).center().y()));
  EXPECT_EQ(list.GetCellState(0, 0), 2);
}

TEST_F(CheckListTest, SelectedRowsUseTheHighlightOnlyWithFocus) {
  AddRow(2, QStringLiteral("/src/selected"));
  AddRow(2, QStringLiteral("/src/other"));
  list.topLevelItem(0)->setSelected(true);
  const QPalette& palette = list.palette();
  // A pixel of each cell away from box and text.
  auto colours = [&](int row) {
    const QImage shot = Shot();
    const QRect c0 = list.GetCellRect(row, 0);
    const QRect c1 = list.GetCellRect(row, 1);
    return std::pair{shot.pixel(c0.x() + 2, c0.y() + 1), shot.pixel(c1.right() - 2, c1.y() + 1)};
  };

  list.activateWindow();
  list.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
  ASSERT_TRUE(list.hasFocus());
  EXPECT_EQ(colours(0), std::pair(palette.color(QPalette::Highlight).rgb(), palette.color(QPalette::Highlight).rgb()));
  EXPECT_EQ(colours(1), std::pair(palette.color(QPalette::Base).rgb(), palette.color(QPalette::Base).rgb()));
  list.SetFullRowSelect(false);
  EXPECT_EQ(colours(0), std::pair(palette.color(QPalette::Highlight).rgb(), palette.color(QPalette::Base).rgb()));
  list.SetFullRowSelect(true);

  list.clearFocus();
  ASSERT_FALSE(list.hasFocus());
  EXPECT_EQ(colours(0), std::pair(palette.color(QPalette::Button).rgb(), palette.color(QPalette::Button).rgb()));
  list.SetShowSelectionAlways(false);
  EXPECT_EQ(colours(0), std::pair(palette.color(QPalette::Base).rgb(), palette.color(QPalette::Base).rgb()));
}

TEST_F(CheckListTest, HeaderPaintsItsBoxAndFrame) {
  list.SetHeaderState(0, 2);
  CCheckHeaderCtrl* header = list.GetHeaderCtrl();
  const QImage shot = header->viewport()->grab().toImage();
  const QRect item(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->viewport()->height());
  const QRect box = check_box::BoxRect(item, true);  // column 0 has no text: box in the middle
  EXPECT_EQ(shot.pixel(box.topLeft()), kBorder.rgb());
  EXPECT_EQ(shot.pixel(box.x() + 6, box.y() + 6), kTick.rgb());
  const QPalette& palette = header->palette();
  EXPECT_EQ(shot.pixel(item.right(), item.height() / 2), palette.color(QPalette::Dark).rgb());  // divider
  EXPECT_EQ(shot.pixel(item.right() + 1, item.height() / 2), palette.color(QPalette::Light).rgb());
  EXPECT_EQ(shot.pixel(item.right(), 1), palette.color(QPalette::Button).rgb());  // divider starts 2 below the top
  EXPECT_EQ(shot.pixel(30, 0), palette.color(QPalette::Light).rgb());              // frame
  EXPECT_EQ(shot.pixel(30, item.height() - 1), palette.color(QPalette::Dark).rgb());
}

TEST_F(CheckListTest, RowsAndColumnsKeepTheirData) {
  EXPECT_EQ(list.InsertRow(-1, QStringLiteral("x")), -1);
  EXPECT_EQ(list.InsertRow(99, QStringLiteral("appended")), 0);
  EXPECT_EQ(list.InsertRow(0, QStringLiteral("first")), 0);
  list.SetCellState(0, 0, 2, true);
  list.SetItemData(0, 42);
  EXPECT_EQ(list.GetItemText(1, 0), "appended");
  EXPECT_EQ(list.GetCellState(1, 0), 0);

  // Cells that do not exist read 0 and are not written.
  list.SetCellState(0, 5, 2, false);
  list.SetCellState(7, 0, 2, false);
  EXPECT_EQ(list.GetCellState(0, 5), 0);
  EXPECT_EQ(list.GetCellState(7, 0), 0);
  EXPECT_EQ(list.GetCellState(-1, -1), 0);
  EXPECT_EQ(list.GetHeaderState(9), 0);

  EXPECT_TRUE(list.DeleteRow(1));
  EXPECT_FALSE(list.DeleteRow(1));
  EXPECT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetItemData(0), 42);
  EXPECT_EQ(list.GetCellState(0, 0), 2);
  // Removing rows does not recompute the header.
  EXPECT_EQ(list.GetHeaderState(0), 1);

  list.topLevelItem(0)->setSelected(true);
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{0});
  list.DeleteAllRows();
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_TRUE(list.GetSelectedRows().empty());
}

TEST_F(CheckListTest, ColumnInsertedBetweenOthersMovesTheLaterOnesUp) {
  AddRow(2, QStringLiteral("/src/a"));
  list.SetCellState(0, 1, 1, false);
  list.SetHeaderState(1, 2);
  EXPECT_EQ(list.InsertColumn(1, QStringLiteral("Size"), Qt::AlignRight, 70), 1);
  EXPECT_EQ(list.InsertColumn(99, QStringLiteral("Last"), Qt::AlignCenter, 40), 3);
  QStringList headings;
  for (int c = 0; c < list.GetColumnCount(); ++c) headings << list.headerItem()->text(c);
  EXPECT_EQ(headings, QStringList({"", "Size", "Directory", "Last"}));
  EXPECT_EQ(list.columnWidth(0), 50);
  EXPECT_EQ(list.columnWidth(1), 70);
  EXPECT_EQ(list.columnWidth(2), 300);
  EXPECT_EQ(list.columnWidth(3), 40);
  EXPECT_EQ((std::vector<int>{list.GetHeaderState(0), list.GetHeaderState(1), list.GetHeaderState(2)}),
            (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(list.GetItemText(0, 1), "");
  EXPECT_EQ(list.GetItemText(0, 2), "/src/a");
  EXPECT_EQ((std::vector<int>{list.GetCellState(0, 0), list.GetCellState(0, 1), list.GetCellState(0, 2)}),
            (std::vector<int>{2, 0, 1}));
}

TEST_F(CheckListTest, TraceTellsWhetherAPointHitABox) {
  AddRow(1);
  brindle::ScopedTraceCapture trace;
  EXPECT_TRUE(list.IsPtInSubItemCheckBox(0, 0, Box(0, 0).center()));
  EXPECT_FALSE(list.IsPtInSubItemCheckBox(0, 0, Box(0, 0).topLeft() - QPoint(1, 1)));
  EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"IsPtInSubItemCheckBox: 1\n", "IsPtInSubItemCheckBox: 0\n"}));
}

}  // namespace
