#pragma once

#include <QDialog>
#include <QIcon>

class CLinkStatic;
class QLabel;
class QPushButton;

// "About Tallyfox": the product name and version in bold at twice the font
// height, the application icon, and the home page as a link, on a gradient.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int ID_TITLE = 1045;
  static constexpr int ID_HOMEPAGE_LABEL = 1048;
  static constexpr int ID_LINK = 1049;

  explicit CAboutDlg(QWidget* parent = nullptr);
  ~CAboutDlg() override;

  QLabel* TitleLine() const { return m_title; }
  QLabel* HomepageLabel() const { return m_homepageLabel; }
  CLinkStatic* Link() const { return m_link; }
  QPushButton* OkButton() const { return m_ok; }
  // Where the icon is drawn, in client coordinates, at its normal size.
  QRect IconRect() const;

  static inline const QColor GRADIENT_FROM{251, 252, 249};
  static inline const QColor GRADIENT_TO{229, 244, 248};

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Dialog units of the dialog's font to pixels.
  QRect MapDialogRect(int x, int y, int width, int height) const;

  QIcon m_icon;
  QLabel* m_title;
  QLabel* m_homepageLabel;
  CLinkStatic* m_link;
  QPushButton* m_ok;
};

void RunAboutDialog(QWidget* parent);
