#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <utility>
#include <vector>

class QAction;
class QListWidget;
class QTextBrowser;

// The help pages in a window of their own: the contents at the left, the
// page at the right, Back, Forward and Contents above. Links between pages
// stay in the window; web addresses go to the browser.
class CHelpWindow : public QWidget {
  Q_OBJECT

 public:
  // `indexPath` is the contents page; the other pages are beside it.
  explicit CHelpWindow(const QString& indexPath, QWidget* parent = nullptr);
  ~CHelpWindow() override;

  // Shows a page of the help folder (a file name, optionally with #anchor);
  // false with a message when the page does not exist.
  bool ShowPage(const QString& page);
  void ShowContents();

  QTextBrowser* Browser() const { return m_browser; }
  QListWidget* Contents() const { return m_contents; }
  QAction* BackAction() const { return m_back; }
  QAction* ForwardAction() const { return m_forward; }
  QAction* HomeAction() const { return m_home; }
  QUrl CurrentPage() const;

  // The help window of the application, made on first use; null when the
  // contents page is missing (its message has then been shown).
  static CHelpWindow* Open(QWidget* parent);
  // The contents page: index.html in the help folder (GetDataFolders().help).
  static QString IndexPath();

 private slots:
  void OnAnchorClicked(const QUrl& url);
  void OnSourceChanged(const QUrl& url);
  void OnContentsClicked();

 private:
  void FillContents();
  bool IsHelpPage(const QUrl& url) const;

  QUrl m_index;
  QTextBrowser* m_browser;
  QListWidget* m_contents;
  QAction* m_back;
  QAction* m_forward;
  QAction* m_home;
};

// "&Help Contents\tF1": opens the help window (or says that the help is
// missing).
void OpenHelpContents(QWidget* parent);
