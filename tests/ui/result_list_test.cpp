// The result table: rows from the model, sorting by header clicks with
// arrows, the layout kept in the profile, opening rows.
#include <QImage>
#include <QMenu>

#include "main_window_support.h"
#include "platform/trace.h"
#include "reports/ui/result_list_ctrl.h"
#include "reports/ui/result_table_model.h"
#include "reports/ui/sort_header_ctrl.h"

namespace main_window_test {
namespace {

struct Row {
  const char* name;
  int lines;
};

class ResultListTest : public AppFolderTest {
 protected:
  void SetUp() override {
    AppFolderTest::SetUp();
    Open();
  }
  void TearDown() override {
    dlg.reset();
    AppFolderTest::TearDown();
  }
  void Open() {
    dlg = OpenMainWindow();
    list = dlg->GetPanel()->ResultList();
    table = &dlg->GetPanel()->ResultTable();
  }
  void Add(const Row& row) {
    auto record = std::make_unique<FileStatistics>();
    record->SetPath(std::string("/src/") + row.name);
    record->totalLines = row.lines;
    list->AddRow(std::move(record));
  }
  void ClickHeader(int column, Qt::KeyboardModifiers modifiers = {}) {
    QHeaderView* header = list->horizontalHeader();
    const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, point);
  }
  // Name and line count of every row as the view shows them.
  std::vector<std::string> Shown() const {
    std::vector<std::string> rows;
    QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
      rows.push_back(model->index(row, 0).data().toString().toStdString() + ":" +
                     model->index(row, 2).data().toString().toStdString());
    return rows;
  }
  std::vector<SortArrow> Arrows() const {
    std::vector<SortArrow> arrows;
    for (int column = 0; column < 8; ++column)
      arrows.push_back(static_cast<SortArrow>(
          list->model()->headerData(column, Qt::Horizontal, CResultTableModel::SortArrowRole).toInt()));
    return arrows;
  }
  void SelectRows(std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows)
      list->selectionModel()->select(list->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  std::unique_ptr<CMainDlg> dlg;
  CResultListCtrl* list = nullptr;
  CResultTable* table = nullptr;
};

constexpr SortArrow N = SortArrow::None;
constexpr SortArrow U = SortArrow::Up;
constexpr SortArrow D = SortArrow::Down;

TEST_F(ResultListTest, ColumnsShowTheirCaptionsWidthsAndAlignment) {
  const char* captions[] = {"File Name", "Extension", "Lines", "Code", "Comment", "Mixed", "Blank", "Path"};
  const int extra[] = {40, 25, 20, 15, 20, 20, 20, 300};
  const QFontMetrics metrics(list->horizontalHeader()->font());
  for (int column = 0; column < 8; ++column) {
    EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
    const int width = std::max(40, metrics.horizontalAdvance(QString::fromUtf8(captions[column])) + extra[column] + 15);
    EXPECT_EQ(list->columnWidth(column), width) << captions[column];
  }
  Add({"main.c", 1234});
  const QModelIndex lines = list->model()->index(0, 2);
  EXPECT_EQ(lines.data().toString(), "1234");
  EXPECT_TRUE(Qt::Alignment(lines.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
  EXPECT_TRUE(Qt::Alignment(list->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignLeft);
  EXPECT_EQ(list->model()->index(0, 7).data().toString(), "/src/");
  EXPECT_FALSE(qvariant_cast<QIcon>(list->model()->index(0, 0).data(Qt::DecorationRole)).isNull());
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(list->horizontalHeader()->sectionsMovable());
  EXPECT_TRUE(list->showGrid());
}

TEST_F(ResultListTest, HeaderClicksSortPlainAndWithCtrlAndShowArrows) {
  for (const Row& row : {Row{"b.h", 30}, Row{"a.C", 20}, Row{"c.c", 10}, Row{"d.h", 10}}) Add(row);

  ClickHeader(2);  // "Lines" ascending, stable for the equal ones
  EXPECT_EQ(Shown(), (std::vector<std::string>{"c.c:10", "d.h:10", "a.C:20", "b.h:30"}));
  EXPECT_EQ(Arrows(), (std::vector<SortArrow>{N, N, U, N, N, N, N, N}));
  ClickHeader(2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"b.h:30", "a.C:20", "c.c:10", "d.h:10"}));
  EXPECT_EQ(Arrows(), (std::vector<SortArrow>{N, N, D, N, N, N, N, N}));
  ClickHeader(0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a.C:20", "b.h:30", "c.c:10", "d.h:10"}));
  EXPECT_EQ(Arrows(), (std::vector<SortArrow>{U, N, N, N, N, N, N, N}));

  // Extension (any case), then lines within it.
  ClickHeader(1);
  ClickHeader(2, Qt::ControlModifier);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"c.c:10", "a.C:20", "d.h:10", "b.h:30"}));
  EXPECT_EQ(Arrows(), (std::vector<SortArrow>{N, U, U, N, N, N, N, N}));
  // Ctrl on "Extension" again: reversed and now the lower key.
  ClickHeader(1, Qt::ControlModifier);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"d.h:10", "c.c:10", "a.C:20", "b.h:30"}));
  EXPECT_EQ(Arrows(), (std::vector<SortArrow>{N, D, U, N, N, N, N, N}));
  EXPECT_EQ(table->GetSortKeys(), (std::vector<int>{2, 1}));

  // Later rows are appended unsorted; the arrows stay.
  Add({"e.c", 1});
  EXPECT_EQ(Shown().back(), "e.c:1");
  EXPECT_EQ(Arrows(), (std::vector<SortArrow>{N, D, U, N, N, N, N, N}));
}

// Where our arrow is drawn in a header item: the rows of its pixels in the
// arrow's colour, top first (empty when there is none).
std::vector<int> ArrowRows(QHeaderView* header, int column) {
  const QImage image = header->viewport()->grab().toImage();
  const qreal ratio = image.devicePixelRatio();
  const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
  std::vector<int> rows;
  for (int y = 0; y < header->height(); ++y) {
    int count = 0;
    for (int x = section.left(); x <= section.right(); ++x)
      if (QColor(image.pixel(QPoint(x, y) * ratio)) == QColor(0x6d, 0x77, 0x82)) ++count;
    if (count > 0) rows.push_back(count);
  }
  return rows;
}

TEST_F(ResultListTest, HeaderDrawsOurArrowPointingTheKeysWay) {
  Add({"a.c", 1});
  QHeaderView* header = list->horizontalHeader();
  EXPECT_TRUE(ArrowRows(header, 2).empty());
  ClickHeader(2);
  const std::vector<int> up = ArrowRows(header, 2);
  ASSERT_GE(up.size(), 3u);
  EXPECT_LT(up.front(), up.back());  // narrow at the top
  EXPECT_TRUE(ArrowRows(header, 1).empty());
  ClickHeader(2);
  const std::vector<int> down = ArrowRows(header, 2);
  ASSERT_GE(down.size(), 3u);
  EXPECT_GT(down.front(), down.back());
}

TEST_F(ResultListTest, SortingKeepsTheSelectedRows) {
  for (const Row& row : {Row{"a", 3}, Row{"b", 1}, Row{"c", 2}}) Add(row);
  SelectRows({0});
  ClickHeader(2);
  EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{2});
  EXPECT_EQ(table->GetRowRecord(2).name(), "a");
}

TEST_F(ResultListTest, LayoutIsWrittenAtCloseAndComesBackAtTheNextStart) {
  Add({"a.c", 2});
  Add({"b.c", 1});
  QHeaderView* header = list->horizontalHeader();
  header->resizeSection(0, 123);
  header->resizeSection(7, 222);
  header->moveSection(header->visualIndex(2), 0);  // "Lines" dragged to the front
  ClickHeader(2);
  ClickHeader(2);
  ClickHeader(6, Qt::ControlModifier);
  std::string widths;
  for (int column = 0; column < 9; ++column) widths += std::to_string(header->sectionSize(column)) + ",";
  ASSERT_EQ(widths.substr(0, 4), "123,");
  dlg.reset();

  const std::string profile = Profile();
  EXPECT_NE(profile.find("[ColumnOrder]\nResult-Table=2,0,1,3,4,5,6,7,8,\n"), std::string::npos) << profile;
  EXPECT_NE(profile.find("[ColumnSort]\nResult-Table=4,2,6,\n"), std::string::npos) << profile;
  EXPECT_NE(profile.find("[ColumnWidths]\nResult-Table=" + widths + "\n"), std::string::npos) << profile;

  Open();
  header = list->horizontalHeader();
  EXPECT_EQ(header->sectionSize(0), 123);
  EXPECT_EQ(header->sectionSize(7), 222);
  EXPECT_EQ(header->logicalIndex(0), 2);
  EXPECT_EQ(header->logicalIndex(1), 0);
  // The keys come back without arrows; a plain click on the restored key
  // reverses its restored direction.
  EXPECT_EQ(Arrows(), (std::vector<SortArrow>(8, N)));
  EXPECT_EQ(table->GetSortKeys(), (std::vector<int>{2, 6}));
  Add({"a.c", 2});
  Add({"b.c", 1});
  Add({"c.c", 3});
  ClickHeader(2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"b.c:1", "a.c:2", "c.c:3"}));
  EXPECT_EQ(Arrows(), (std::vector<SortArrow>{N, N, U, N, N, N, N, N}));
}

TEST_F(ResultListTest, ContextMenuOnlyForExactlyOneRowAndOpensThroughTheDesktop) {
  std::vector<std::pair<desktop::Action, QString>> calls;
  desktop::SetHandler([&](desktop::Action action, const QString& path) {
    calls.emplace_back(action, path);
    return false;  // a failure stays silent
  });
  Add({"a.c", 1});
  Add({"b.c", 2});
  auto menuState = [&] {
    std::unique_ptr<QMenu> menu(list->CreateContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text() + (action->isEnabled() ? "+" : "-");
    return texts;
  };
  EXPECT_EQ(menuState(), (QStringList{"Open-", "Open Folder-"}));
  SelectRows({0, 1});
  EXPECT_EQ(menuState(), (QStringList{"Open-", "Open Folder-"}));
  SelectRows({1});
  EXPECT_EQ(menuState(), (QStringList{"Open+", "Open Folder+"}));

  {
    brindle::ScopedTraceCapture trace;
    list->OnCommand(CResultListCtrl::ID_OPEN);
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{"Failed to open file /src/b.c\n"});
  }
  list->OnCommand(CResultListCtrl::ID_OPEN_FOLDER);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(desktop::Action::OpenFile, QStringLiteral("/src/b.c")));
  EXPECT_EQ(calls[1], std::make_pair(desktop::Action::ShowInFolder, QStringLiteral("/src/b.c")));

  // A double click opens the first selected row; without one, nothing.
  calls.clear();
  SelectRows({0, 1});
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 3)).center());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].second, "/src/a.c");
  calls.clear();
  list->clearSelection();
  DoubleClick(list->viewport(), list->visualRect(list->model()->index(1, 3)).center());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].second, "/src/b.c");
  calls.clear();
  list->clearSelection();
  DoubleClick(list->viewport(), QPoint(5, list->viewport()->height() - 3));
  EXPECT_TRUE(calls.empty());
}

TEST_F(ResultListTest, ClearingKeepsTheSortState) {
  Add({"a.c", 2});
  ClickHeader(2);
  dlg->GetPanel()->ClearResults();
  EXPECT_EQ(list->model()->rowCount(), 0);
  EXPECT_EQ(table->GetSortKeys(), std::vector<int>{2});
  EXPECT_EQ(Arrows()[2], U);
}

}  // namespace
}  // namespace main_window_test
