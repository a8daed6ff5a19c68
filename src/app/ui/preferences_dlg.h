#pragma once

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QDialogButtonBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// A page of the preferences dialog. Its controls are made and loaded from
// the options record when the page is first shown, and only a page that has
// been made applies its values.
class CPropertyPage : public QWidget {
  Q_OBJECT

 public:
  explicit CPropertyPage(const QString& caption, QWidget* parent = nullptr);

  const QString& Caption() const { return m_caption; }
  bool IsCreated() const { return m_created; }
  bool IsModified() const { return m_modified; }
  // Makes and loads the page; does nothing the second time.
  void Create();
  // Writes the page's values into the options record (a page that was never
  // made writes nothing) and marks it unmodified.
  void Apply();

 signals:
  void ModifiedChanged();

 protected:
  virtual void CreateControls() = 0;
  virtual void LoadValues() = 0;
  virtual void ApplyValues() = 0;
  // Connects a box so that a click marks the page modified.
  void WatchCheckBox(QCheckBox* box);
  void SetModified(bool modified);

 private:
  QString m_caption;
  bool m_created = false;
  bool m_modified = false;
};

// "General": whether the search descends into subfolders; below it what
// the walk leaves out (Git's ignore rules, files met twice, folders by name).
class CPPgGeneral : public CPropertyPage {
  Q_OBJECT

 public:
  static constexpr int ID_SUBFOLDERS = 1055;
  explicit CPPgGeneral(QWidget* parent = nullptr);
  QCheckBox* SubfoldersBox() const { return m_subfolders; }
  QCheckBox* GitIgnoreBox() const { return m_gitIgnore; }
  QCheckBox* EachFileOnceBox() const { return m_eachFileOnce; }
  // One folder name or pattern per line.
  QPlainTextEdit* ExcludedFoldersEdit() const { return m_excluded; }

 protected:
  void CreateControls() override;
  void LoadValues() override;
  void ApplyValues() override;

 private:
  QCheckBox* m_subfolders = nullptr;
  QCheckBox* m_gitIgnore = nullptr;
  QCheckBox* m_eachFileOnce = nullptr;
  QPlainTextEdit* m_excluded = nullptr;
};

// "Statistics": three bits of the counting options.
class CPPgStatistic : public CPropertyPage {
  Q_OBJECT

 public:
  static constexpr int ID_BLANK_IN_BLOCK_COMMENT = 1058;
  static constexpr int ID_MIXED_AS_CODE = 1059;
  static constexpr int ID_MIXED_AS_COMMENT = 1060;
  explicit CPPgStatistic(QWidget* parent = nullptr);
  QCheckBox* BlankInBlockCommentBox() const { return m_blankInBlockComment; }
  QCheckBox* MixedAsCodeBox() const { return m_mixedAsCode; }
  QCheckBox* MixedAsCommentBox() const { return m_mixedAsComment; }
  QCheckBox* ChooseByContentBox() const { return m_chooseByContent; }

 protected:
  void CreateControls() override;
  void LoadValues() override;
  void ApplyValues() override;

 private:
  QCheckBox* m_blankInBlockComment = nullptr;
  QCheckBox* m_mixedAsCode = nullptr;
  QCheckBox* m_mixedAsComment = nullptr;
  QCheckBox* m_chooseByContent = nullptr;  // below the mode, in a group of its own
};

// "Options": the two pages as tabs with OK, Cancel and Apply. OK and Apply
// put the pages' values into the options record; when the dialog closes
// after either of them, the options are written to preferences.ini.
class CPreferencesDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CPreferencesDlg(QWidget* parent = nullptr);
  ~CPreferencesDlg() override;

  QTabWidget* Tabs() const { return m_tabs; }
  CPPgGeneral* GeneralPage() const { return m_general; }
  CPPgStatistic* StatisticPage() const { return m_statistic; }
  QPushButton* OkButton() const;
  QPushButton* CancelButton() const;
  QPushButton* ApplyButton() const;

  void done(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private slots:
  void OnCurrentChanged(int index);
  void UpdateApply();

 private:
  void ApplyPages();
  void SaveIfNeeded();
  CPropertyPage* Page(int index) const;

  QTabWidget* m_tabs;
  QDialogButtonBox* m_buttons;
  CPPgGeneral* m_general;
  CPPgStatistic* m_statistic;
  bool m_save = false;
};
