#pragma once

#include <QDialog>
#include <QPointer>
#include <QToolBar>
#include <functional>

#include "app/ui/layout_manager.h"

class CMainPanelDlg;
class CStateSaver;
class QAction;
class QMenuBar;

// Command identifiers of the menu and the toolbar. A toolbar button does
// what the menu item of its row does.
enum MainCommand : int {
  ID_FILE_ADD_FOLDER = 32771,
  ID_FILE_DELETE_FOLDER = 32772,
  ID_FILE_START_COUNT = 32773,
  ID_FILE_CLEAR_RESULT = 32774,
  ID_REPORT_EXPORT = 32775,
  ID_FILE_EXIT = 32776,
  ID_TOOLS_OPTIONS = 32777,
  ID_HELP_ABOUT = 32778,
  ID_REPORT_EXPORT_CSV = 32779,
  ID_REPORT_EXPORT_EXCEL = 32780,
  ID_REPORT_EXPORT_XML = 32781,
  ID_REPORT_EXPORT_HTML = 32782,
  ID_TOOLS_LANGUAGE_RULES = 32783,
  ID_HELP_WEBSITE = 32785,
  ID_HELP_CONTENTS = 32788,
  ID_HELP_CHECK_UPGRADES = 32789,
  ID_REPORT_EXPORT_XLSX = 32790,
  ID_FILE_ADD_REVISION = 32791,

  ID_TOOLBAR_ADD_FOLDER = 16129,
  ID_TOOLBAR_START_COUNT = 16130,
  ID_TOOLBAR_CLEAR_RESULT = 16131,
  ID_TOOLBAR_EXPORT = 16132,
  ID_TOOLBAR_OPTIONS = 16133,
};

// The main window's toolbar: five buttons with 32 x 32 images and their
// labels beside them; buttons that do not fit go behind a chevron.
class CToolBarCtrlEx : public QToolBar {
  Q_OBJECT

 public:
  static constexpr int kImageSize = 32;
  static constexpr int kButtonSize = 40;

  explicit CToolBarCtrlEx(QWidget* parent = nullptr);

  // Adds a button with its image, label (also its tooltip) and command id.
  QAction* AddButton(int id, const QString& iconPath, const QString& label);
  // The band that carries the toolbar, or null when it stands alone.
  void SetBand(QWidget* band) { m_band = band; }
  QWidget* GetBand() const { return m_band; }

 private:
  QPointer<QWidget> m_band;
};

// The band across the top of the main window that carries the toolbar and
// paints the band's background behind it.
class CReBarCtrl : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBorder = 2;

  explicit CReBarCtrl(QWidget* parent = nullptr);
  void SetChild(CToolBarCtrlEx* toolBar);
  // As high as the toolbar and its border.
  int BandHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceChild();
  QPointer<CToolBarCtrlEx> m_child;
};

// The main window: a resizable dialog with the menu bar, the toolbar band and
// the panel beneath. It runs every command of the menu and the toolbar.
// Destroying it writes the options and its placement; its panel then writes
// the source folders, the result table's layout and the filter tree.
class CMainDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTemplateWidth = 623;  // dialog units
  static constexpr int kTemplateHeight = 386;
  static constexpr const char* kPlacementSection = "MainDlg";

  explicit CMainDlg(QWidget* parent = nullptr);
  ~CMainDlg() override;

  CMainPanelDlg* GetPanel() const { return m_panel; }
  QMenuBar* GetMenuBar() const { return m_menuBar; }
  CToolBarCtrlEx* GetToolBar() const { return m_toolBar; }
  CReBarCtrl* GetReBar() const { return m_reBar; }
  CLayoutManager& GetLayout() { return m_layout; }
  // Saves the user's setup soon after each change.
  CStateSaver* StateSaver() const { return m_saver; }
  // The menu item or toolbar button of a command id, or null.
  QAction* FindAction(int id) const;

  // Runs a command as the menu and the toolbar do.
  void OnCommand(int id);
  // Sees every command first, for tests: answering true takes the command.
  using CommandHandler = std::function<bool(int id)>;
  void SetCommandHandler(CommandHandler handler) { m_commandHandler = std::move(handler); }

  // Enter never closes the main window.
  void accept() override {}
  // Every way of closing the window ends here.
  void done(int result) override;

 signals:
  // The window is about to end its run (a running count stops here).
  void Closing();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnInitDialog();
  void CreateMenu();
  void CreateToolBar();
  QAction* AddMenuItem(QMenu* menu, int id, const QString& text);
  void PlaceMenuBar();

  QMenuBar* m_menuBar = nullptr;
  CReBarCtrl* m_reBar = nullptr;
  CToolBarCtrlEx* m_toolBar = nullptr;
  CMainPanelDlg* m_panel = nullptr;
  CommandHandler m_commandHandler;
  CStateSaver* m_saver = nullptr;
  // Last member: it saves the placement as it goes, after the options.
  CLayoutManager m_layout;
};
