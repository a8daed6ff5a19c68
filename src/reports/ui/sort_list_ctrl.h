#pragma once

#include <QString>
#include <QTableView>

class CAppProfile;
class CResultTable;
class CResultTableModel;
class CSortHeaderCtrl;

// A report-style list over a CResultTable: right-aligned number columns, a
// header that sorts by one key (plain click) or several (Ctrl click) and shows
// an arrow for every key, columns the user may drag into another order, and a
// layout (widths, order, sort keys) kept in the application profile.
class CSortListCtrl : public QTableView {
  Q_OBJECT

 public:
  // `table` must outlive the view; the view becomes its observer.
  explicit CSortListCtrl(CResultTable& table, QWidget* parent = nullptr);
  ~CSortListCtrl() override;

  CResultTable& Table() const { return m_table; }
  CResultTableModel* TableModel() const { return m_model; }
  CSortHeaderCtrl* SortHeader() const { return m_header; }

  // Every column as wide as its caption in the header's font plus its extra
  // width plus 15 pixels, at least 40.
  void SetBuiltInColumnWidths();
  // The profile entry the layout is kept under ("Result-Table").
  void SetLayoutEntry(const QString& entry);
  // Where the layout is kept; null (the default) is AppProfile().
  void SetProfile(CAppProfile* profile) { m_profile = profile; }

  // The stored widths, order and sort state, in that order. Nothing is
  // sorted and no arrow shown until the next header click.
  void RestoreLayout();
  // Writes all three values from the present layout. False when the profile
  // could not be written.
  bool SaveLayout();

  // A left click on the header item of `column`, with or without Ctrl.
  void SortByHeaderClick(int column, bool ctrlHeld);

 private:
  CAppProfile& Profile() const;
  void ApplyLayoutToHeader();
  void OnSectionClicked(int column);
  void OnSectionResized(int column, int oldSize, int newSize);
  void OnSectionMoved();

  CResultTable& m_table;
  CResultTableModel* m_model;
  CSortHeaderCtrl* m_header;
  CAppProfile* m_profile = nullptr;
  bool m_applyingLayout = false;
};
