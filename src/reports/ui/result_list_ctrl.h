#pragma once

#include <memory>
#include <vector>

#include "engine/file_statistics.h"
#include "reports/ui/sort_list_ctrl.h"

class QMenu;

// The result table of the main window's panel: one row per counted file, with
// the file's icon, its counts and its folder. A double click opens the file;
// the context menu opens the file or shows it in its folder.
class CResultListCtrl : public CSortListCtrl {
  Q_OBJECT

 public:
  enum Command : int {
    ID_OPEN = 48297,
    ID_OPEN_FOLDER = 48298,
  };

  explicit CResultListCtrl(CResultTable& table, QWidget* parent = nullptr);

  // The built-in widths, the entry "Result-Table" and the stored layout.
  void SetUp();

  // Appends a row; the table takes the record.
  int AddRow(std::unique_ptr<FileStatistics> record);
  // Deletes every record and removes all rows.
  void ClearRows();
  int GetRowCount() const;

  // Selected rows by display position, in ascending order.
  std::vector<int> GetSelectedRows() const;
  // The file of a row with its application, and its folder with the file
  // selected. Failures are not shown.
  void OpenRow(int row);
  void OpenRowFolder(int row);

  // The context menu for the present selection; the caller owns it.
  QMenu* CreateContextMenu();
  void OnCommand(int id);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Ctrl+C: the selected rows as tab-separated text with a header line.
  void keyPressEvent(QKeyEvent* event) override;
};
