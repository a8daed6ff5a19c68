#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class CWrappedText;

// Tells the user where a report was written and offers to open the file or
// show it in its folder; either action closes the dialog.
class CExportDoneDlg : public QDialog {
  Q_OBJECT

 public:
  // `path` is the full path of the written file.
  explicit CExportDoneDlg(const QString& path, QWidget* parent = nullptr);
  ~CExportDoneDlg() override;

  const QString& Path() const { return m_path; }
  // The message as shown.
  QString MessageText() const;

  static constexpr int kWidthDlu = 363;
  static constexpr int kHeightDlu = 102;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnOpenFile();
  void OnOpenFolder();

  QString m_path;
  CWrappedText* m_message;
  QPushButton* m_openFile;
  QPushButton* m_openFolder;
  QPushButton* m_close;
};
