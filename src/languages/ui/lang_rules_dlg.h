#pragma once

#include <QDialog>
#include <cstdint>

class CBkWnd;
class CLangGrammarPanel;
class CLangGrammarRegistry;
class QLineEdit;
class QListWidget;
class QPushButton;

// The Language Rules dialog: every language of the registry in a list, the
// selected one in the grammar panel, and New, Delete, Modify and Apply for
// the user's own languages (types above 10000). Changes reach the registry
// on Apply (and OK) and Delete.
class CLangRulesDlg : public QDialog {
  Q_OBJECT

 public:
  enum Mode { MODE_BROWSE = -1, MODE_NEW = 0, MODE_MODIFY = 1 };

  static constexpr int ID_LIST = 48297;
  static constexpr int ID_BACKGROUND = 48298;
  static constexpr int ID_NEW = 8891;
  static constexpr int ID_DELETE = 8890;
  static constexpr int ID_MODIFY = 8889;
  static constexpr int ID_APPLY = 8888;

  explicit CLangRulesDlg(CLangGrammarRegistry& registry, QWidget* parent = nullptr);
  ~CLangRulesDlg() override;

  int CurrentIndex() const { return m_currentIndex; }
  Mode GetMode() const { return m_mode; }
  bool IsModified() const { return m_modified; }

  QListWidget* List() const { return m_list; }
  CLangGrammarPanel* Panel() const { return m_panel; }
  QPushButton* NewButton() const { return m_new; }
  QPushButton* DeleteButton() const { return m_delete; }
  QPushButton* ModifyButton() const { return m_modify; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }
  QPushButton* ApplyButton() const { return m_apply; }

 public slots:
  void OnNew();
  void OnDelete();
  void OnModify();
  // False when the panel's input was refused (its message has been shown).
  bool OnApply();
  // Applies, and closes unless the input was refused.
  void OnOK();

 private slots:
  void OnSelectionChanged();
  void OnPanelChanged(int editId, QLineEdit* edit);

 private:
  void FillList();
  void AddListItem(int32_t type, const QString& displayName, int row = -1);
  int SelectedRow() const;
  void SelectRow(int row);
  void UpdateControls();
  void LayoutControls();
  void FocusNameAtEnd();

  CLangGrammarRegistry& m_registry;
  QListWidget* m_list;
  CBkWnd* m_background;
  CLangGrammarPanel* m_panel;
  QPushButton* m_new;
  QPushButton* m_delete;
  QPushButton* m_modify;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  QPushButton* m_apply;

  int m_currentIndex = -1;
  Mode m_mode = MODE_BROWSE;
  bool m_modified = false;
};

// "&Language Rules...": the dialog over the process-wide registry.
void RunLanguageRulesDialog(QWidget* parent);
