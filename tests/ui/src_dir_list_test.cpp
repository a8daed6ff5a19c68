// The source folder list: its boxes and header box over the folder model, its
// commands and context menu, and the section it keeps in preferences.ini.
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>

#include "app/source_folders.h"
#include "app/ui/check_box_painter.h"
#include "app/ui/check_header_ctrl.h"
#include "app/ui/src_dir_list_ctrl.h"
#include "main_window_support.h"
#include "support/modal_driver.h"

namespace main_window_test {
namespace {

using testing_support::DriveModal;
using testing_support::WriteFile;

class SrcDirListTest : public AppFolderTest {
 protected:
  void SetUp() override {
    AppFolderTest::SetUp();
    dlg = OpenMainWindow();
    list = dlg->GetPanel()->SrcDirList();
    folders = &dlg->GetPanel()->SourceFolders();
  }
  void TearDown() override {
    dlg.reset();
    AppFolderTest::TearDown();
  }

  void ClickBox(int row) {
    const QRect box = check_box::BoxRect(list->GetCellRect(row, 0), true);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
  }
  void ClickHeaderBox() {
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2));
  }
  void Select(std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows) list->topLevelItem(row)->setSelected(true);
  }
  // The context menu's items by command id: enabled or not.
  std::map<int, bool> MenuState() {
    std::unique_ptr<QMenu> menu(list->CreateContextMenu());
    std::map<int, bool> state;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) state[action->data().toInt()] = action->isEnabled();
    return state;
  }
  std::vector<int32_t> ModelStates() const {
    std::vector<int32_t> states;
    for (const auto& row : folders->Rows()) states.push_back(row.state);
    return states;
  }
  std::vector<int> ViewStates() const {
    std::vector<int> states;
    for (int row = 0; row < list->GetItemCount(); ++row) states.push_back(list->GetCellState(row, 0));
    return states;
  }

  std::unique_ptr<CMainDlg> dlg;
  CSrcDirListCtrl* list = nullptr;
  CSourceFolderList* folders = nullptr;
};

TEST_F(SrcDirListTest, ColumnsAndAddedRowsAreTicked) {
  ASSERT_EQ(list->GetColumnCount(), 2);
  EXPECT_EQ(list->headerItem()->text(0), "");
  EXPECT_EQ(list->headerItem()->text(1), "Directory");
  EXPECT_EQ(list->columnWidth(0), 50);
  EXPECT_EQ(list->columnWidth(1), 400);
  EXPECT_EQ(list->GetHeaderState(0), 1);
  EXPECT_EQ(list->GetHeaderState(1), 0);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);

  // The same folder twice gives two rows; every add decides the header box.
  list->AddSourceFolder(QStringLiteral("/src/a"), 2);
  EXPECT_EQ(list->GetHeaderState(0), 2);
  list->AddSourceFolder(QStringLiteral("/src/a"), 1);
  EXPECT_EQ(list->GetHeaderState(0), 1);
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetItemText(0, 0), "");
  EXPECT_EQ(list->GetItemText(1, 1), "/src/a");
  EXPECT_EQ(ModelStates(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(GetOptions().LastSelectedSrcFolder, "/src/a");
}

// Folders loaded in one batch show as the rows added one by one would: the
// rows already there stay, each new row has its state, path and missing
// mark, and the header box is decided once from all of them.
TEST_F(SrcDirListTest, LoadedFoldersAppearInOneBatch) {
  list->AddSourceFolder(QStringLiteral("/src/a"), 2);
  const std::string existing = dir->MakeDir("there");
  const std::string ini = dir->Write("preferences.ini", "[SRC_DIR_LIST]\nDir0=" + existing +
                                                           "\nDir1=/no/such/folder\nChecked1=1\n");
  COptions options;
  folders->LoadSourceFolders(ini, options);
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(ViewStates(), (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(list->GetItemText(1, 1), QString::fromStdString(existing));
  EXPECT_EQ(list->GetItemText(2, 1), "/no/such/folder");
  EXPECT_FALSE(list->IsRowMissing(1));
  EXPECT_TRUE(list->IsRowMissing(2));
  EXPECT_EQ(list->GetHeaderState(0), 1);

  folders->SetState(2, 2);
  EXPECT_EQ(ViewStates(), (std::vector<int>{2, 2, 2}));
  folders->RemoveAll();
  folders->LoadSourceFolders(dir->Write("ticked.ini", "[SRC_DIR_LIST]\nDir0=/p\nDir1=/q\n"), options);
  EXPECT_EQ(ViewStates(), (std::vector<int>{2, 2}));
  EXPECT_EQ(list->GetHeaderState(0), 2);
}

TEST_F(SrcDirListTest, ClicksOnBoxesAndTheHeaderReachTheModel) {
  list->AddSourceFolder(QStringLiteral("/src/a"), 2);
  list->AddSourceFolder(QStringLiteral("/src/b"), 1);
  list->AddSourceFolder(QStringLiteral("/src/none"), 0);
  QSignalSpy clicked(list, &CCheckListCtrl::WM_CHECK_LIST_CTRL_CHECKBOX_CLICKED);

  ClickBox(1);  // the row without a box keeps the header unticked
  EXPECT_EQ(ModelStates(), (std::vector<int32_t>{2, 2, 0}));
  EXPECT_EQ(ViewStates(), (std::vector<int>{2, 2, 0}));
  EXPECT_EQ(list->GetHeaderState(0), 1);
  ClickBox(2);  // no box: nothing
  EXPECT_EQ(ModelStates(), (std::vector<int32_t>{2, 2, 0}));
  ClickBox(0);
  EXPECT_EQ(ModelStates(), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(clicked.count(), 2);
  EXPECT_EQ(folders->CheckedFolders(), std::vector<std::string>{"/src/b"});

  // The header box ticks every row that has a box, then unticks them all,
  // without the click notification.
  ClickHeaderBox();
  EXPECT_EQ(list->GetHeaderState(0), 2);
  EXPECT_EQ(ModelStates(), (std::vector<int32_t>{2, 2, 0}));
  ClickHeaderBox();
  EXPECT_EQ(list->GetHeaderState(0), 1);
  EXPECT_EQ(ModelStates(), (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(ViewStates(), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(clicked.count(), 2);
  EXPECT_TRUE(folders->CheckedFolders().empty());
}

TEST_F(SrcDirListTest, ContextMenuItemsFollowTheSelection) {
  using C = CSrcDirListCtrl;
  std::unique_ptr<QMenu> menu(list->CreateContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(texts, (QStringList{"Remove", "Remove All", "-", "Select All\tCtrl+A", "-", "Check", "Uncheck", "-",
                                "Open Folder"}));

  const std::map<int, bool> empty = {{C::ID_REMOVE, false}, {C::ID_REMOVE_ALL, true}, {C::ID_SELECT_ALL, true},
                                     {C::ID_CHECK, false},  {C::ID_UNCHECK, false},   {C::ID_OPEN_FOLDER, false}};
  EXPECT_EQ(MenuState(), empty);
  list->AddSourceFolder(QStringLiteral("/src/a"), 2);
  list->AddSourceFolder(QStringLiteral("/src/b"), 2);
  EXPECT_EQ(MenuState(), empty);
  Select({1});
  EXPECT_EQ(MenuState(), (std::map<int, bool>{{C::ID_REMOVE, true},
                                              {C::ID_REMOVE_ALL, true},
                                              {C::ID_SELECT_ALL, true},
                                              {C::ID_CHECK, true},
                                              {C::ID_UNCHECK, true},
                                              {C::ID_OPEN_FOLDER, true}}));
  Select({0, 1});
  EXPECT_FALSE(MenuState().at(C::ID_OPEN_FOLDER));
  EXPECT_TRUE(MenuState().at(C::ID_REMOVE));
}

TEST_F(SrcDirListTest, CommandsKeepTheHeaderBoxByTheirOwnRules) {
  using C = CSrcDirListCtrl;
  list->AddSourceFolder(QStringLiteral("/src/a"), 2);
  list->AddSourceFolder(QStringLiteral("/src/b"), 1);
  list->AddSourceFolder(QStringLiteral("/src/c"), 0);

  // "Check" gives a row without a box its box again, without notification.
  QSignalSpy clicked(list, &CCheckListCtrl::WM_CHECK_LIST_CTRL_CHECKBOX_CLICKED);
  list->OnCommand(C::ID_SELECT_ALL);
  EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{0, 1, 2}));
  list->OnCommand(C::ID_CHECK);
  EXPECT_EQ(ModelStates(), (std::vector<int32_t>{2, 2, 2}));
  EXPECT_EQ(list->GetHeaderState(0), 2);
  Select({2});
  list->OnCommand(C::ID_UNCHECK);
  EXPECT_EQ(ModelStates(), (std::vector<int32_t>{2, 2, 1}));
  EXPECT_EQ(ViewStates(), (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(list->GetHeaderState(0), 1);
  EXPECT_EQ(clicked.count(), 0);

  // Removing rows does not decide the header box anew...
  list->OnCommand(C::ID_REMOVE);
  EXPECT_EQ(ModelStates(), (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(list->GetHeaderState(0), 1);
  // ...except that a list emptied by "Remove" gets an unticked one.
  list->SetHeaderState(0, 2);
  Select({0, 1});
  list->OnCommand(C::ID_REMOVE);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(folders->Count(), 0);
  EXPECT_EQ(list->GetHeaderState(0), 1);

  // "Remove All" too; "&Delete Folder" leaves the header as it was.
  list->AddSourceFolder(QStringLiteral("/src/d"), 2);
  ASSERT_EQ(list->GetHeaderState(0), 2);
  list->OnCommand(C::ID_REMOVE_ALL);
  EXPECT_EQ(folders->Count(), 0);
  EXPECT_EQ(list->GetHeaderState(0), 1);
  list->AddSourceFolder(QStringLiteral("/src/e"), 2);
  Select({0});
  dlg->OnCommand(ID_FILE_DELETE_FOLDER);
  EXPECT_EQ(folders->Count(), 0);
  EXPECT_EQ(list->GetHeaderState(0), 2);
}

TEST_F(SrcDirListTest, DeleteFolderWithoutSelectionSaysSo) {
  list->AddSourceFolder(QStringLiteral("/src/a"), 2);
  QString text;
  QString caption;
  DriveModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    caption = box->windowTitle();
    box->accept();
  });
  dlg->OnCommand(ID_FILE_DELETE_FOLDER);
  EXPECT_EQ(text, "Please select at least one source folder to delete.");
  EXPECT_EQ(caption, "Tallyfox");
  EXPECT_EQ(folders->Count(), 1);
}

TEST_F(SrcDirListTest, AddFolderBrowsesFromTheLastFolderAndAddsATickedRow) {
  const std::string base = dir->MakeDir("sources/engine");
  const QString root = QString::fromStdString(dir->path());
  GetOptions().LastSelectedSrcFolder = dir->path() + "/sources";
  QString startedAt;
  DriveModal<QFileDialog>([&](QFileDialog* browser) {
    startedAt = browser->directory().absolutePath();
    browser->selectFile(root + "/sources/engine");
    static_cast<QDialog*>(browser)->accept();
  });
  dlg->OnCommand(ID_FILE_ADD_FOLDER);
  EXPECT_EQ(startedAt, root + "/sources");
  ASSERT_EQ(folders->Count(), 1);
  EXPECT_EQ(folders->At(0).path, base);
  EXPECT_EQ(folders->At(0).state, 2);
  EXPECT_EQ(GetOptions().LastSelectedSrcFolder, base);

  // A last folder longer than 259 characters starts at its first 259.
  GetOptions().LastSelectedSrcFolder = dir->path() + "/sources/" + std::string(300, 'x');
  DriveModal<QFileDialog>([&](QFileDialog* browser) {
    startedAt = browser->directory().absolutePath();
    browser->reject();
  });
  dlg->OnCommand(ID_FILE_ADD_FOLDER);
  EXPECT_EQ(startedAt, root + "/sources");
  EXPECT_EQ(folders->Count(), 1);
}

TEST_F(SrcDirListTest, OpenFolderShowsTheFolderSelectedInItsParent) {
  std::vector<std::pair<desktop::Action, QString>> calls;
  desktop::SetHandler([&](desktop::Action action, const QString& path) {
    calls.emplace_back(action, path);
    return true;
  });
  list->AddSourceFolder(QStringLiteral("/src/a"), 2);
  list->AddSourceFolder(QStringLiteral("/src/b"), 2);
  Select({1});
  list->OnCommand(CSrcDirListCtrl::ID_OPEN_FOLDER);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, desktop::Action::ShowInFolder);
  EXPECT_EQ(calls[0].second, "/src/b");
}

TEST_F(SrcDirListTest, TheSectionIsLoadedAtTheStartAndWrittenAtTheEnd) {
  dlg.reset();
  // A gap ends the list; 0 loads a row without a box, 3 an unticked box, a
  // missing "Checked" a ticked row.
  WriteFile(UserFile("preferences.ini"),
            "[Other]\nKeep=me\n[SRC_DIR_LIST]\nDir0=/a\nChecked0=0\nDir1=/b\nChecked1=3\nDir2=/c\nDir4=/e\n"
            "LastSelectedSrcFolder=/last\n");
  dlg = OpenMainWindow();
  list = dlg->GetPanel()->SrcDirList();
  folders = &dlg->GetPanel()->SourceFolders();
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(ViewStates(), (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(list->GetHeaderState(0), 1);
  EXPECT_EQ(folders->CheckedFolders(), std::vector<std::string>{"/c"});
  EXPECT_EQ(GetOptions().LastSelectedSrcFolder, "/last");

  // A click turns the odd state into a tick.
  const QRect box = check_box::BoxRect(list->GetCellRect(1, 0), true);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
  EXPECT_EQ(folders->At(1).state, 2);
  list->AddSourceFolder(QStringLiteral("/d"), 1);
  dlg.reset();

  const std::string written = Preferences();
  EXPECT_EQ(written.substr(0, 17), "[Other]\nKeep=me\n[");
  EXPECT_NE(written.find("[SRC_DIR_LIST]\nDir0=/a\nChecked0=0\nDir1=/b\nChecked1=2\nDir2=/c\nChecked2=2\nDir3=/d\n"
                         "Checked3=1\nLastSelectedSrcFolder=/d\n"),
            std::string::npos)
      << written;
}

TEST_F(SrcDirListTest, AllTickedRowsTickTheHeaderAtLoadAndAnEmptySectionStillNamesTheLastFolder) {
  dlg.reset();
  WriteFile(UserFile("preferences.ini"), "[SRC_DIR_LIST]\nDir0=/a\nChecked0=2\nDir1=/b\n");
  dlg = OpenMainWindow();
  EXPECT_EQ(dlg->GetPanel()->SrcDirList()->GetHeaderState(0), 2);
  dlg->GetPanel()->SrcDirList()->OnCommand(CSrcDirListCtrl::ID_REMOVE_ALL);
  dlg.reset();
  EXPECT_NE(Preferences().find("[SRC_DIR_LIST]\nLastSelectedSrcFolder=\n"), std::string::npos) << Preferences();
}

}  // namespace
}  // namespace main_window_test
