// The main window: its menu and toolbar, its layout and splitter bars, its
// keys, and what a run reads at the start and writes at the end.
#include <QAction>
#include <QDesktopServices>
#include <QUrl>
#include <QGroupBox>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QFileDialog>
#include <QProcess>
#include <QSignalSpy>
#include <QToolButton>
#include <map>
#include <vector>

#include "app/ui/src_dir_list_ctrl.h"
#include "job/ui/progress_dlg.h"
#include "filters/ui/filter_tree_ctrl.h"
#include "main_window_support.h"
#include "platform/save_failures.h"
#include "reports/ui/result_list_ctrl.h"
#include "reports/ui/summary_grid.h"
#include "support/modal_driver.h"

namespace main_window_test {
namespace {

using testing_support::DriveModal;
using testing_support::WriteFile;

bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 3000); }

using MainWindowTest = AppFolderTest;

TEST_F(MainWindowTest, MenuBarHoldsEveryItemWithItsTextMnemonicAndCommand) {
  struct Item {
    const char* text;  // null: a separator
    int id;
  };
  struct Menu {
    const char* title;
    std::vector<Item> items;
  };
  const std::vector<Menu> expected = {
      {"&File",
       {{"&Add Folder...", ID_FILE_ADD_FOLDER},
        {"Add &Git Revision...", ID_FILE_ADD_REVISION},
        {"&Delete Folder", ID_FILE_DELETE_FOLDER},
        {"&Start to Count", ID_FILE_START_COUNT},
        {"&Clear Result", ID_FILE_CLEAR_RESULT},
        {nullptr, 0},
        {"E&xit", ID_FILE_EXIT}}},
      {"&Report",
       {{"&Export...", ID_REPORT_EXPORT},
        {nullptr, 0},
        {"Export to CSV File(*.&csv)", ID_REPORT_EXPORT_CSV},
        {"Export to Excel File(*.xl&s)", ID_REPORT_EXPORT_EXCEL},
        {"Export to XML File(*.&xml)", ID_REPORT_EXPORT_XML},
        {"Export to Html File(*.&html)", ID_REPORT_EXPORT_HTML},
        {"Export to Excel &Workbook(*.xlsx)", ID_REPORT_EXPORT_XLSX}}},
      {"&Tools", {{"&Options...", ID_TOOLS_OPTIONS}, {nullptr, 0}, {"&Language Rules...", ID_TOOLS_LANGUAGE_RULES}}},
      {"&Help",
       {{"&Help Contents\tF1", ID_HELP_CONTENTS},
        {"&Software Website...", ID_HELP_WEBSITE},
        {"&Check for Upgrades...", ID_HELP_CHECK_UPGRADES},
        {nullptr, 0},
        {"&About", ID_HELP_ABOUT}}},
  };

  auto dlg = OpenMainWindow();
  EXPECT_EQ(dlg->windowTitle(), "Tallyfox");
  EXPECT_FALSE(dlg->windowIcon().isNull());
  std::vector<int> run;
  dlg->SetCommandHandler([&](int id) {
    run.push_back(id);
    return true;
  });

  const QList<QAction*> menus = dlg->GetMenuBar()->actions();
  ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
  for (std::size_t m = 0; m < expected.size(); ++m) {
    QMenu* menu = menus[static_cast<qsizetype>(m)]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), expected[m].title);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[m].items.size())) << expected[m].title;
    for (std::size_t i = 0; i < expected[m].items.size(); ++i) {
      QAction* action = items[static_cast<qsizetype>(i)];
      const Item& item = expected[m].items[i];
      if (!item.text) {
        EXPECT_TRUE(action->isSeparator()) << expected[m].title << " " << i;
        continue;
      }
      EXPECT_EQ(action->text(), item.text);
      EXPECT_TRUE(action->isEnabled()) << item.text;
      // The keys, shown beside the texts.
      const std::map<int, QKeySequence> keys = {
          {ID_HELP_CONTENTS, QKeySequence(Qt::Key_F1)},          {ID_FILE_ADD_FOLDER, QKeySequence(Qt::CTRL | Qt::Key_O)},
          {ID_FILE_DELETE_FOLDER, QKeySequence(Qt::Key_Delete)}, {ID_FILE_START_COUNT, QKeySequence(Qt::Key_F5)},
          {ID_FILE_EXIT, QKeySequence(Qt::CTRL | Qt::Key_Q)},    {ID_REPORT_EXPORT, QKeySequence(Qt::CTRL | Qt::Key_E)},
      };
      const auto key = keys.find(item.id);
      EXPECT_EQ(action->shortcut(), key == keys.end() ? QKeySequence() : key->second) << item.text;
      run.clear();
      action->trigger();
      EXPECT_EQ(run, std::vector<int>{item.id}) << item.text;
    }
  }

  // F1 and the other keys anywhere in the window; Delete only in the
  // source folder list, which removes the selected rows itself.
  dlg->activateWindow();
  const std::vector<std::pair<QKeySequence, int>> presses = {
      {QKeySequence(Qt::Key_F1), ID_HELP_CONTENTS},          {QKeySequence(Qt::Key_F5), ID_FILE_START_COUNT},
      {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_ADD_FOLDER}, {QKeySequence(Qt::CTRL | Qt::Key_E), ID_REPORT_EXPORT},
      {QKeySequence(Qt::CTRL | Qt::Key_Q), ID_FILE_EXIT},
  };
  for (const auto& [key, id] : presses) {
    run.clear();
    QTest::keySequence(dlg->GetPanel()->ResultList(), key);
    EXPECT_EQ(run, std::vector<int>{id}) << key.toString().toStdString();
  }
  run.clear();
  QTest::keyClick(dlg->GetPanel()->ResultList(), Qt::Key_Delete);
  EXPECT_TRUE(run.empty());
  CSrcDirListCtrl* folders = dlg->GetPanel()->SrcDirList();
  folders->AddSourceFolder("/a", 2);
  folders->AddSourceFolder("/b", 2);
  folders->topLevelItem(0)->setSelected(true);
  QTest::keyClick(folders, Qt::Key_Delete);
  ASSERT_EQ(folders->Folders().Count(), 1);
  EXPECT_EQ(folders->GetFolderPath(0), "/b");
  EXPECT_TRUE(run.empty());
}

TEST_F(MainWindowTest, ToolbarHasFiveButtonsWithImageAndLabelThatRunTheirCommands) {
  auto dlg = OpenMainWindow();
  CToolBarCtrlEx* toolBar = dlg->GetToolBar();
  EXPECT_EQ(toolBar->iconSize(), QSize(32, 32));
  EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_EQ(toolBar->GetBand(), dlg->GetReBar());

  std::vector<int> run;
  dlg->SetCommandHandler([&](int id) {
    run.push_back(id);
    return true;
  });
  const std::pair<int, const char*> buttons[] = {{ID_TOOLBAR_ADD_FOLDER, "Add Folder"},
                                                 {ID_TOOLBAR_START_COUNT, "Start to Count"},
                                                 {ID_TOOLBAR_CLEAR_RESULT, "Clear Result"},
                                                 {ID_TOOLBAR_EXPORT, "Export"},
                                                 {ID_TOOLBAR_OPTIONS, "Options"}};
  const QList<QAction*> actions = toolBar->actions();
  ASSERT_EQ(actions.size(), 5);
  int previousRight = -1;
  for (int i = 0; i < 5; ++i) {
    QAction* action = actions[i];
    EXPECT_EQ(action->text(), buttons[i].second);
    EXPECT_EQ(action->toolTip(), buttons[i].second);
    EXPECT_FALSE(action->icon().isNull());
    auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
    ASSERT_NE(button, nullptr);
    EXPECT_GE(button->height(), 40);
    EXPECT_GE(button->width(), 40);
    EXPECT_GT(button->x(), previousRight) << "left to right";
    previousRight = button->x() + button->width() - 1;
    run.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(run, std::vector<int>{buttons[i].first}) << buttons[i].second;
  }
}

TEST_F(MainWindowTest, ToolbarButtonsDoWhatTheirMenuItemDoes) {
  auto dlg = OpenMainWindow();
  CMainPanelDlg* panel = dlg->GetPanel();

  // "Clear Result": the rows and the summary go.
  auto record = std::make_unique<FileStatistics>();
  record->SetPath("/src/a.c");
  record->totalLines = 10;
  panel->ResultTable().AddRow(std::move(record));
  panel->Summary().UpdateSummary(panel->ResultTable(), 0);
  panel->ShowSummary();
  ASSERT_EQ(panel->SummaryGrid().CountCell(0)->text(), "1");
  QTest::mouseClick(dlg->GetToolBar()->widgetForAction(dlg->FindAction(ID_TOOLBAR_CLEAR_RESULT)), Qt::LeftButton);
  EXPECT_EQ(panel->ResultTable().GetRowCount(), 0);
  EXPECT_EQ(panel->Totals().files, 0);
  for (int column = 0; column < 6; ++column) {
    EXPECT_EQ(panel->SummaryGrid().CountCell(column)->text(), "");
    EXPECT_EQ(panel->SummaryGrid().PercentCell(column)->text(), "");
  }
  // Clearing an empty table leaves it empty.
  dlg->FindAction(ID_FILE_CLEAR_RESULT)->trigger();
  EXPECT_EQ(panel->ResultTable().GetRowCount(), 0);

  // "Add Folder": the folder browser with its title.
  QString title;
  DriveModal<QFileDialog>([&](QFileDialog* browser) {
    title = browser->windowTitle();
    browser->reject();
  });
  QTest::mouseClick(dlg->GetToolBar()->widgetForAction(dlg->FindAction(ID_TOOLBAR_ADD_FOLDER)), Qt::LeftButton);
  EXPECT_EQ(title, "Select Source Code Folder");
  EXPECT_EQ(panel->SourceFolders().Count(), 0);
}

TEST_F(MainWindowTest, SummaryGridHasItsCaptionsAndRowLabels) {
  auto dlg = OpenMainWindow();
  const CSummaryGrid& grid = dlg->GetPanel()->SummaryGrid();
  const std::pair<int, const char*> captions[] = {{1014, "Total:"}, {1015, "Number"}, {1016, "Lines"},
                                                  {1026, "Code"},   {1027, "Comment"}, {1028, "Mixed"},
                                                  {1029, "Blank"},  {1017, "#:"},      {1034, "%:"}};
  for (const auto& [id, text] : captions) {
    ASSERT_NE(grid.Text(id), nullptr) << id;
    EXPECT_EQ(grid.Text(id)->text(), text);
  }
  EXPECT_EQ(grid.Texts().size(), 21u);
  for (int column = 0; column < 6; ++column) {
    EXPECT_EQ(grid.CountCell(column)->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(grid.PercentCell(column)->text(), "");
  }
  EXPECT_EQ(dlg->GetPanel()->palette().color(QPalette::Window), QColor(251, 252, 249));
}

TEST_F(MainWindowTest, CannotBeMadeSmallerThanItsFirstSizeAndControlsFollowTheirAnchors) {
  auto dlg = OpenMainWindow();
  const QSize first = dlg->size();
  EXPECT_EQ(dlg->minimumSize(), first);
  dlg->resize(first.width() - 100, first.height() - 100);
  EXPECT_EQ(dlg->size(), first);

  CMainPanelDlg* panel = dlg->GetPanel();
  auto geometryOf = [](const QWidget* widget) { return widget->geometry(); };
  const QRect rebar = geometryOf(dlg->GetReBar());
  const QRect tree = geometryOf(panel->FilterTreeCtrl());
  const QRect sources = geometryOf(panel->SrcDirList());
  const QRect hBar = geometryOf(panel->HSplitter());
  const QRect vBar = geometryOf(panel->VSplitter());
  const QRect result = geometryOf(panel->ResultArea());
  const QRect summary = geometryOf(panel->SummaryBox());
  const QRect text = geometryOf(panel->SummaryGrid().CountCell(3));

  const int dx = 150;
  const int dy = 90;
  dlg->resize(first.width() + dx, first.height() + dy);
  ASSERT_TRUE(WaitFor([&] { return panel->width() == first.width() + dx; }));

  EXPECT_EQ(geometryOf(dlg->GetReBar()), rebar.adjusted(0, 0, dx, 0));
  EXPECT_EQ(geometryOf(panel->FilterTreeCtrl()), tree.adjusted(0, 0, 0, dy));
  EXPECT_EQ(geometryOf(panel->VSplitter()), vBar.adjusted(0, 0, 0, dy));
  EXPECT_EQ(geometryOf(panel->SrcDirList()), sources.adjusted(0, 0, dx, 0));
  EXPECT_EQ(geometryOf(panel->HSplitter()), hBar.adjusted(0, 0, dx, 0));
  EXPECT_EQ(geometryOf(panel->ResultArea()), result.adjusted(0, 0, dx, dy));
  EXPECT_EQ(geometryOf(panel->SummaryBox()), summary.adjusted(0, dy, dx, dy));
  EXPECT_EQ(geometryOf(panel->SummaryGrid().CountCell(3)), text.translated(0, dy));

  // Maximised, the panel still fills the client area under the band.
  dlg->showMaximized();
  ASSERT_TRUE(WaitFor([&] { return dlg->isMaximized() && dlg->size() != QSize(first.width() + dx, first.height() + dy); }));
  const QRect client = dlg->contentsRect();
  EXPECT_EQ(panel->geometry(), QRect(client.left(), dlg->GetReBar()->geometry().bottom() + 1, client.width(),
                                     client.bottom() - dlg->GetReBar()->geometry().bottom()));
  EXPECT_EQ(dlg->GetReBar()->geometry().top(), client.top());
  EXPECT_EQ(dlg->GetReBar()->width(), client.width());
}

TEST_F(MainWindowTest, VerticalBarMovesTheRightHandSideAndStaysWithinItsRange) {
  auto dlg = OpenMainWindow();
  CMainPanelDlg* panel = dlg->GetPanel();
  CSplitterControl* bar = panel->VSplitter();
  QWidget* tree = panel->FilterTreeCtrl();
  const std::vector<QWidget*> rightSide = {panel->SourceBox(), panel->SrcDirList(), panel->HSplitter(),
                                           panel->ResultBox(), panel->ResultArea(), panel->SummaryBox()};
  std::vector<QRect> before;
  for (QWidget* w : rightSide) before.push_back(w->geometry());
  std::vector<QRect> textsBefore;
  for (QLabel* label : panel->SummaryGrid().Texts()) textsBefore.push_back(label->geometry());
  const QRect treeBefore = tree->geometry();
  const int listGap = panel->SrcDirList()->x() - bar->geometry().right();

  // The template leaves the tree about 17 dialog units to grow.
  const int d = 12;
  DragSplitterBy(*bar, d, 0);
  ASSERT_EQ(bar->x(), treeBefore.right() + 1 + d);
  EXPECT_EQ(tree->geometry(), treeBefore.adjusted(0, 0, d, 0));
  for (std::size_t i = 0; i < rightSide.size(); ++i)
    EXPECT_EQ(rightSide[i]->geometry(), before[i].adjusted(d, 0, 0, 0)) << rightSide[i]->objectName().toStdString();
  for (std::size_t i = 0; i < textsBefore.size(); ++i)
    EXPECT_EQ(panel->SummaryGrid().Texts()[i]->geometry(), textsBefore[i].translated(d, 0));

  // The range: from the tree's left edge to 320 template pixels right of it.
  const int treeLeft = tree->geometry().left();
  const int reach = panel->VSplitterReach();
  EXPECT_EQ(bar->GetMinimum(), treeLeft);
  EXPECT_EQ(bar->GetMaximum(), treeLeft + reach);
  DragSplitter(*bar, QPoint(panel->width() - 5, bar->geometry().center().y()));
  EXPECT_EQ(bar->x(), treeLeft + reach);
  EXPECT_EQ(tree->geometry().right() + 1, bar->x());
  DragSplitter(*bar, QPoint(-50, bar->geometry().center().y()));
  EXPECT_EQ(bar->x(), treeLeft);
  EXPECT_EQ(tree->width(), 0);
  DragSplitter(*bar, QPoint(treeLeft + 200, bar->geometry().center().y()));
  const int treeWidth = tree->width();
  const int listRightMargin = panel->width() - panel->SrcDirList()->geometry().right();

  // Resizing afterwards keeps the new division: the tree only grows in height.
  dlg->resize(dlg->width() + 120, dlg->height() + 60);
  ASSERT_TRUE(WaitFor([&] { return panel->SrcDirList()->width() > 0 && panel->width() == dlg->width(); }));
  EXPECT_EQ(tree->width(), treeWidth);
  EXPECT_EQ(bar->x(), tree->geometry().right() + 1);
  EXPECT_EQ(panel->width() - panel->SrcDirList()->geometry().right(), listRightMargin);
  EXPECT_EQ(panel->SrcDirList()->x() - bar->geometry().right(), listGap);
}

TEST_F(MainWindowTest, HorizontalBarTradesHeightBetweenTheListsWithin150To380) {
  auto dlg = OpenMainWindow();
  CMainPanelDlg* panel = dlg->GetPanel();
  CSplitterControl* bar = panel->HSplitter();
  const int low = panel->HSplitterMin();
  const int high = panel->HSplitterMax();
  EXPECT_EQ(bar->GetMinimum(), low);
  EXPECT_EQ(bar->GetMaximum(), high);

  const QRect sources = panel->SrcDirList()->geometry();
  const QRect sourceBox = panel->SourceBox()->geometry();
  const QRect result = panel->ResultArea()->geometry();
  const QRect resultBox = panel->ResultBox()->geometry();
  const int top = bar->y();
  DragSplitter(*bar, QPoint(bar->geometry().center().x(), 250));
  const int d = bar->y() - top;
  ASSERT_NE(d, 0);
  EXPECT_EQ(panel->SrcDirList()->geometry(), sources.adjusted(0, 0, 0, d));
  EXPECT_EQ(panel->SourceBox()->geometry(), sourceBox.adjusted(0, 0, 0, d));
  EXPECT_EQ(panel->ResultArea()->geometry(), result.adjusted(0, d, 0, 0));
  EXPECT_EQ(panel->ResultBox()->geometry(), resultBox.adjusted(0, d, 0, 0));

  DragSplitter(*bar, QPoint(bar->geometry().center().x(), 5000));
  EXPECT_EQ(bar->y(), high);
  DragSplitter(*bar, QPoint(bar->geometry().center().x(), -100));
  EXPECT_EQ(bar->y(), low);
  const int listHeight = panel->SrcDirList()->height();
  const int resultGap = panel->ResultArea()->y() - bar->y();

  dlg->resize(dlg->width() + 40, dlg->height() + 80);
  ASSERT_TRUE(WaitFor([&] { return panel->height() + panel->y() == dlg->height(); }));
  EXPECT_EQ(panel->SrcDirList()->height(), listHeight);
  EXPECT_EQ(bar->y(), low);
  EXPECT_EQ(panel->ResultArea()->y() - bar->y(), resultGap);
}

// The limits are template pixels: in the template's own font they are the
// numbers as given, in any other font they scale with the dialog unit, so
// that the bars start inside their ranges and can move both ways.
TEST_F(MainWindowTest, SplitterRangesScaleWithTheDialogUnitAndHoldTheFirstLayout) {
  struct Case {
    double baseX, baseY;
    int reach, low, high;
  };
  for (const Case& c : {Case{6, 13, 320, 150, 380}, Case{9, 19.5, 480, 225, 570}, Case{12, 26, 640, 300, 760}}) {
    CMainPanelDlg panel(CDialogUnits(c.baseX, c.baseY));
    EXPECT_EQ(panel.VSplitterReach(), c.reach) << c.baseX;
    EXPECT_EQ(panel.HSplitterMin(), c.low) << c.baseY;
    EXPECT_EQ(panel.HSplitterMax(), c.high) << c.baseY;
  }

  auto dlg = OpenMainWindow();
  CMainPanelDlg* panel = dlg->GetPanel();
  for (CSplitterControl* bar : {panel->VSplitter(), panel->HSplitter()}) {
    const int at = bar == panel->VSplitter() ? bar->x() : bar->y();
    EXPECT_GT(at, bar->GetMinimum());
    EXPECT_LT(at, bar->GetMaximum());
  }
  // The tree can grow from its first width.
  const int width = panel->FilterTreeCtrl()->width();
  DragSplitterBy(*panel->VSplitter(), 12, 0);
  EXPECT_EQ(panel->FilterTreeCtrl()->width(), width + 12);
}

// Windows that the panel parents (the progress dialog, the folder browser,
// message boxes) are top-level and keep their keys.
TEST_F(MainWindowTest, EscapeStillReachesDialogsThePanelParents) {
  auto dlg = OpenMainWindow();
  CMainPanelDlg* panel = dlg->GetPanel();
  QDialog child(panel);
  child.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&child));
  QTest::keyClick(&child, Qt::Key_Escape);
  EXPECT_FALSE(child.isVisible());
  EXPECT_EQ(child.result(), QDialog::Rejected);

  QMessageBox box(QMessageBox::Warning, "Tallyfox", "text", QMessageBox::Ok, panel);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_FALSE(box.isVisible());

  CProgressDlg progress;
  ASSERT_TRUE(progress.Create(panel));
  QTest::keyClick(&progress, Qt::Key_Escape);
  EXPECT_TRUE(progress.IsCancelled());
  EXPECT_TRUE(dlg->isVisible());
}

TEST_F(MainWindowTest, EnterNeverClosesAndEscapeClosesOnlyOutsideThePanelsControls) {
  auto dlg = OpenMainWindow();
  CMainPanelDlg* panel = dlg->GetPanel();
  QSignalSpy activated(panel->FilterTreeCtrl(), &QAbstractItemView::activated);
  panel->FilterTreeCtrl()->setCurrentIndex(panel->FilterTreeCtrl()->model()->index(0, 0));

  for (QWidget* control : std::vector<QWidget*>{panel->FilterTreeCtrl(), panel->SrcDirList(), panel->ResultList()}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(control, key);
      EXPECT_TRUE(dlg->isVisible()) << control->objectName().toStdString() << " " << key;
    }
  }
  // The tree never saw the keys.
  EXPECT_EQ(activated.count(), 0);

  QTest::keyClick(dlg.get(), Qt::Key_Return);
  QTest::keyClick(dlg.get(), Qt::Key_Enter);
  EXPECT_TRUE(dlg->isVisible());
  QTest::keyClick(dlg->GetToolBar(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
}

TEST_F(MainWindowTest, ExitClosesTheWindowAndSaysSoFirst) {
  auto dlg = OpenMainWindow();
  QSignalSpy closing(dlg.get(), &CMainDlg::Closing);
  dlg->FindAction(ID_FILE_EXIT)->trigger();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(closing.count(), 1);
}

// Stands for a count that is still running when the window goes: it
// delivers one more row as it stops.
class LateDelivery : public QObject {
 public:
  explicit LateDelivery(CMainPanelDlg* panel) : QObject(panel), m_panel(panel) {}
  ~LateDelivery() override {
    auto record = std::make_unique<FileStatistics>();
    record->SetPath("late.c");
    m_panel->ResultTable().AddRow(std::move(record));
  }

 private:
  CMainPanelDlg* m_panel;
};

TEST_F(MainWindowTest, HelpersOfThePanelStopWhileItsModelsStillExist) {
  auto dlg = OpenMainWindow();
  new LateDelivery(dlg->GetPanel());
  dlg.reset();
  EXPECT_NE(Profile().find("[ColumnSort]"), std::string::npos);
}

TEST_F(MainWindowTest, StartUpReadsTheOptionsAndTheWindowTheStoredState) {
  WriteFile(UserFile("preferences.ini"),
            "[Options]\nSearchIncludeSubFolders=0\nMaxItemsInFilterComboBox=-5\nStatisticsMode=abc\n"
            "[SRC_DIR_LIST]\nDir0=/src/one\nChecked0=1\nDir1=/src/two\nLastSelectedSrcFolder=/src/last\n");
  WriteFile(UserFile(APP_PROFILE_FILE_NAME),
            "[ColumnWidths]\nResult-Table=91,72,\n[ColumnOrder]\nResult-Table=7,0,1,2,3,4,5,6,\n");
  app->InitWithAppFolder();
  EXPECT_EQ(GetOptions().SearchIncludeSubFolders, 0);
  EXPECT_EQ(GetOptions().MaxItemsInFilterComboBox, -5);
  EXPECT_EQ(GetOptions().StatisticsMode, 255);
  EXPECT_EQ(PreferencesPath(), UserFile("preferences.ini"));
  EXPECT_EQ(AppProfile().GetPath(), UserFile(APP_PROFILE_FILE_NAME));

  auto dlg = OpenMainWindow();
  CMainPanelDlg* panel = dlg->GetPanel();
  // The filter tree, then the source folders, then the result table's layout.
  ASSERT_NE(panel->FilterTree().FirstItem(), nullptr);
  EXPECT_EQ(panel->FilterTree().FirstItem()->Text(), "File Types");
  ASSERT_EQ(panel->SrcDirList()->GetItemCount(), 2);
  EXPECT_EQ(panel->SrcDirList()->GetItemText(1, 1), "/src/two");
  EXPECT_EQ(panel->SrcDirList()->GetCellState(0, 0), 1);
  EXPECT_EQ(panel->SrcDirList()->GetCellState(1, 0), 2);
  EXPECT_EQ(GetOptions().LastSelectedSrcFolder, "/src/last");
  QHeaderView* header = panel->ResultList()->horizontalHeader();
  EXPECT_EQ(header->sectionSize(0), 91);
  EXPECT_EQ(header->sectionSize(1), 72);
  EXPECT_EQ(header->logicalIndex(0), 7);
}

TEST_F(MainWindowTest, ARunWritesOptionsPlacementFoldersLayoutAndFilterTreeWhenItEnds) {
  DriveModal<CMainDlg>([](CMainDlg* dlg) {
    dlg->GetPanel()->SrcDirList()->AddSourceFolder(QStringLiteral("/work/src"), 2);
    dlg->close();
  });
  EXPECT_EQ(app->Run(), 0);
  EXPECT_EQ(app->MainWindow(), nullptr);

  // The options first, then the folders: the order the windows went in.
  EXPECT_EQ(Preferences(),
            "[Options]\nSearchIncludeSubFolders=1\nMaxItemsInFilterComboBox=10\nStatisticsMode=255\n"
            "[SRC_DIR_LIST]\nDir0=/work/src\nChecked0=2\nLastSelectedSrcFolder=/work/src\n");
  const std::string profile = Profile();
  EXPECT_EQ(profile.find("[MainDlg]\nWindowPlacement="), 0u) << profile;
  EXPECT_NE(profile.find("[ColumnWidths]\nResult-Table="), std::string::npos);
  EXPECT_NE(profile.find("[ColumnOrder]\nResult-Table=0,1,2,3,4,5,6,7,8,\n"), std::string::npos);
  EXPECT_NE(profile.find("[ColumnSort]\nResult-Table=0,\n"), std::string::npos);
  EXPECT_NE(profile.find("ResultTab=0\n"), std::string::npos) << profile;
  const std::string tree = ReadFile(UserFile("filter_tree.xml"));
  EXPECT_NE(tree.find("<header version=\"1.0.1.183\" />"), std::string::npos);
  EXPECT_NE(tree.find("text=\"Java Sources\""), std::string::npos);
}

TEST_F(MainWindowTest, PlacementComesBackNormalOrMaximised) {
  QRect normal;
  {
    auto dlg = OpenMainWindow();
    // Inside the screen: a restored placement is made to fit it.
    const QRect area = dlg->screen()->availableGeometry();
    const QPoint at = area.topLeft() + QPoint(4, 6);
    dlg->setGeometry(QRect(at, (dlg->size() + QSize(20, 10)).boundedTo(area.size() - QSize(8, 12))));
    ASSERT_TRUE(WaitFor([&] { return dlg->geometry().topLeft() == at; }));
    normal = dlg->geometry();
  }
  WindowPlacement saved;
  const std::string text = AppProfile().GetProfileString("MainDlg", "WindowPlacement");
  ASSERT_TRUE(ParseWindowPlacement(text, saved)) << text;
  EXPECT_EQ(QRect(QPoint(saved.left, saved.top), QPoint(saved.right - 1, saved.bottom - 1)), normal);
  EXPECT_EQ(saved.showCmd, WindowPlacement::SHOW_NORMAL);
  {
    auto dlg = OpenMainWindow();
    EXPECT_EQ(dlg->geometry(), normal);
    dlg->showMaximized();
    ASSERT_TRUE(WaitFor([&] { return dlg->isMaximized(); }));
  }
  ASSERT_TRUE(ParseWindowPlacement(AppProfile().GetProfileString("MainDlg", "WindowPlacement"), saved));
  EXPECT_EQ(saved.showCmd, WindowPlacement::SHOW_MAXIMIZED);
  {
    auto dlg = OpenMainWindow();
    EXPECT_TRUE(dlg->isMaximized());
    dlg->showNormal();
    EXPECT_TRUE(WaitFor([&] { return !dlg->isMaximized() && dlg->geometry() == normal; })) << dlg->isMaximized();
  }
}

// Catches the URLs the desktop is asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls.append(url); }
};

TEST(Desktop, FilesOpenAsFileUrlsAndWithoutAFileManagerTheFolderOpens) {
  // No session bus answers: the file manager service cannot be asked.
  TempDir dir;
  qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + QByteArray::fromStdString(dir / "no-bus"));
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
  EXPECT_TRUE(desktop::OpenFile(QStringLiteral("/src/some file.c")));
  EXPECT_TRUE(desktop::ShowInFolder(QStringLiteral("/src/engine/main.c")));
  EXPECT_TRUE(desktop::ShowInFolder(QStringLiteral("/src/engine/")));
  EXPECT_FALSE(desktop::OpenFile(QString()));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/src/some file.c")),
                                       QUrl::fromLocalFile(QStringLiteral("/src/engine")),
                                       QUrl::fromLocalFile(QStringLiteral("/src"))}));
}

TEST_F(MainWindowTest, SettingsThatCannotBeSavedAreNamedInOneMessageAtTheEnd) {
  // A regular file where the user data folder should be: every save fails.
  testing_support::RemoveTree(dir->path() + "/dat/user");
  WriteFile(dir->path() + "/dat/user", "in the way");
  dir->Write("dat/default/lang_grammar.xml", ReadFile(TALLYFOX_SOURCE_DIR "/data/dat/default/lang_grammar.xml"));
  CLangGrammarRegistry::DestroyInstance();
  CLangGrammarRegistry::GetInstance();
  brindle::TakeSaveFailures();
  {
    auto dlg = OpenMainWindow();
  }  // the main window and its children save as they go
  CLangGrammarRegistry::SaveAndDestroyInstance();
  QString text;
  DriveModal<QMessageBox>([&text](QMessageBox* box) {
    text = box->text();
    box->accept();
  });
  EXPECT_TRUE(ShowSaveFailures());
  for (const char* name : {"preferences.ini", APP_PROFILE_FILE_NAME, "filter_tree.xml", "lang_grammar.xml"}) {
    EXPECT_EQ(text.count(QString::fromStdString(UserFile(name)) + QStringLiteral(": ")), 1) << name << "\n"
                                                                                             << text.toStdString();
  }
  // Told once: nothing is left for a second message.
  EXPECT_FALSE(ShowSaveFailures());
}

TEST(MainProgram, WithoutADisplayItSaysSoOnOneLineAndFails) {
  // No display named at all, and one named that no server answers on.
  for (const char* display : {"", ":9731"}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(QString::fromUtf8(name));
    if (*display) environment.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(display));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TALLYFOX_BINARY_DIR "/bin/tallyfox"), {});
    ASSERT_TRUE(process.waitForFinished(20000)) << display;
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << display;
    EXPECT_EQ(process.exitCode(), 1) << display;
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(error.startsWith(QStringLiteral("tallyfox: no display available"))) << error.toStdString();
    EXPECT_EQ(error.count(QLatin1Char('\n')), 1) << error.toStdString();
  }
}

}  // namespace
}  // namespace main_window_test

#include "main_window_test.moc"
