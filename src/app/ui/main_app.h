#pragma once

#include <QBrush>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

class CMainDlg;
class QEvent;
class QWidget;

// The one light colour behind the main window's panel, its labels and group
// boxes, the menu bar and the About dialog.
inline const QColor kBackgroundColor{251, 252, 249};

// The application object: the start-up sequence, the run of the main window
// and the key filter of the panel's controls. Construct it after the
// QApplication; at most one exists at a time.
class CMainApp : public QObject {
  Q_OBJECT

 public:
  CMainApp();
  ~CMainApp() override;
  CMainApp(const CMainApp&) = delete;
  CMainApp& operator=(const CMainApp&) = delete;

  // The application object of the process, or null.
  static CMainApp* Instance();

  // The start-up sequence: FindAppFolder, then everything InitWithAppFolder
  // does.
  void InitInstance();
  // The start-up sequence once the data folders are known: the display
  // name, PreferencesPath (preferences.ini in the user data folder), the
  // options, the application profile beside it, the language registry and the background
  // brush. No window exists yet.
  void InitWithAppFolder();

  // Runs the main window as a modal dialog and destroys it when it has
  // ended, which writes the state of the run. Returns the exit code (0).
  int Run();
  // Folders given on the command line: added (ticked, each once) when the
  // main window has loaded the saved ones.
  void SetStartFolders(const QStringList& folders) { m_startFolders = folders; }
  // The main window while Run() runs, else null.
  CMainDlg* MainWindow() const { return m_mainWnd; }

  const QString& DisplayName() const { return m_displayName; }
  const QBrush& GetBackgroundBrush() const { return m_backgroundBrush; }

 protected:
  // Drops Enter and Escape pressed in a direct child of the main window's
  // panel (the filter tree, the two lists), before any dialog sees them.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString m_displayName;
  QBrush m_backgroundBrush;
  CMainDlg* m_mainWnd = nullptr;
  QStringList m_startFolders;
};

// Tells the user, in one message box (and on standard error), which settings
// files could not be saved during the run and why; nothing when every save
// succeeded. Takes the failures noted so far. True when there were any.
bool ShowSaveFailures(QWidget* parent = nullptr);

// The display name "Tallyfox": the main window's title and the caption of
// every message box.
QString AppDisplayName();
// The application object's background brush; a brush of kBackgroundColor
// when there is no application object (tests of single windows).
const QBrush& BackgroundBrush();
