#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class CLangBrowserWnd;
class CLangGrammarRegistry;
class QComboBox;
class QLineEdit;
class QPushButton;

// Asks for a language group's name and language; the chosen language's
// grammar is shown read-only below, and the language box and the browser's
// list stay in step.
class CFilterGroupDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int ID_NAME = 48297;
  static constexpr int ID_LANGUAGE = 48298;

  explicit CFilterGroupDlg(CLangGrammarRegistry& registry, QWidget* parent = nullptr);
  ~CFilterGroupDlg() override;

  // Set before the dialog is shown, read after OK.
  void SetTitle(const QString& title) { m_title = title; }
  void SetName(const QString& name) { m_name = name; }
  QString GetName() const { return m_name; }
  // -1 (or 0, or any type the registry does not know) for none.
  void SetLangType(int32_t type) { m_langType = type; }
  int32_t GetLangType() const { return m_langType; }

  QLineEdit* NameBox() const { return m_nameBox; }
  QComboBox* LanguageBox() const { return m_languageBox; }
  CLangBrowserWnd* Browser() const { return m_browser; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 signals:
  // To the browser: the user chose another language in the box.
  void WM_LANG_SEL_CHANGED(int previous, int current);

 public slots:
  void OnOK();

 private slots:
  void OnLanguageActivated(int index);
  // From the browser: the user chose another language in its list.
  void OnBrowserSelChanged(int previous, int current);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void InitDialog();

  CLangGrammarRegistry& m_registry;
  QString m_title;
  QString m_name;
  int32_t m_langType = -1;
  int m_index = -1;
  bool m_initialised = false;

  QLineEdit* m_nameBox;
  QComboBox* m_languageBox;
  CLangBrowserWnd* m_browser;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};
