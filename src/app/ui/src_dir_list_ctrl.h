#pragma once

#include <QString>

#include "app/ui/check_list_ctrl.h"

class CSourceFolderList;
class QMenu;

// The source folder list of the main window's panel: a check-box list over
// the CSourceFolderList model, one row per folder with its tick box in column
// 0 and its path in column 1. Every change goes through the model; the list
// mirrors the model's rows and states.
class CSrcDirListCtrl : public CCheckListCtrl {
  Q_OBJECT

 public:
  // Context menu commands.
  enum Command : int {
    ID_REMOVE = 48297,
    ID_REMOVE_ALL = 48298,
    ID_SELECT_ALL = 48299,
    ID_CHECK = 48300,
    ID_UNCHECK = 48301,
    ID_OPEN_FOLDER = 48302,
  };

  static constexpr int kCheckColumnWidth = 50;
  static constexpr int kDirectoryColumnWidth = 400;
  static constexpr int kMaxBrowseBufferLength = 259;

  // Shows the rows the model holds already; `folders` must outlive the list.
  explicit CSrcDirListCtrl(CSourceFolderList& folders, QWidget* parent = nullptr);
  ~CSrcDirListCtrl() override;

  CSourceFolderList& Folders() { return m_folders; }

  // The two columns: "" with the header box (unticked) and "Directory".
  void SetUp();
  // Appends a row with the state (0 no box, 1 unticked, 2 ticked), recomputes
  // the header box and makes the path the last selected folder.
  int AddSourceFolder(const QString& path, int state);
  // The rows stored in preferences.ini, and the section written back.
  void LoadSourceFolders();
  void SaveSourceFolders();

  // "&Add Folder...": the folder browser, starting at the last selected
  // folder; a chosen folder becomes a new ticked row.
  void BrowseForSourceFolder();
  // "&Delete Folder": removes the selected rows, or says that none is.
  void DeleteSelectedFolders();

  // The context menu with its items enabled for the present selection; the
  // caller owns it.
  QMenu* CreateContextMenu();
  void OnCommand(int id);

  QString GetFolderPath(int row) const;

  // Folders from outside (dropped, or given on the command line): each one
  // not yet in the list becomes a ticked row as Add Folder makes it; a file
  // brings its folder. Returns how many rows were added.
  int AddFolders(const QStringList& paths);
  // Greys the rows whose folder does not exist and gives them a tooltip.
  void RefreshMissing();
  // Whether a row's folder is missing, as last shown.
  bool IsRowMissing(int row) const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Delete removes the selected folders while the list has the focus.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnModelChanged(int change, int row);
  // A table row for the model's row `row`, without deciding the header box.
  void ShowNewRow(int row);
  // The path's look: greyed, with a note in its tip, when the folder is
  // missing; a revision row's tip names the revision.
  void ShowPath(QTreeWidgetItem& item, const std::string& bytes) const;
  void OnCellClicked(int row, int column);
  void OnHeaderClicked(int column);
  void RemoveSelectedRows();
  void SetSelectedStates(int state);
  void ShowRowPath(int row);

  CSourceFolderList& m_folders;
  int m_observerId = 0;
};
