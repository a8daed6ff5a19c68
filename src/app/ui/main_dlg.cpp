#include "app/ui/main_dlg.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "app/options.h"
#include "app/ui/commands.h"
#include "app/ui/dialog_units.h"
#include "app/ui/state_saver.h"
#include "platform/ui/desktop_palette.h"
#include "app/ui/main_app.h"
#include "app/ui/add_revision_dlg.h"
#include "app/ui/main_panel_dlg.h"
#include "app/ui/src_dir_list_ctrl.h"
#include "platform/ui/gradient.h"

namespace {

constexpr const char* kCommandProperty = "commandId";

// The toolbar's buttons and the menu item each stands for.
struct ToolButton {
  int id;
  int command;
  const char* icon;
  const char* label;
};
constexpr ToolButton kToolButtons[] = {
    {ID_TOOLBAR_ADD_FOLDER, ID_FILE_ADD_FOLDER, ":/icons/add_folder.svg", "Add Folder"},
    {ID_TOOLBAR_START_COUNT, ID_FILE_START_COUNT, ":/icons/start_count.svg", "Start to Count"},
    {ID_TOOLBAR_CLEAR_RESULT, ID_FILE_CLEAR_RESULT, ":/icons/clear_result.svg", "Clear Result"},
    {ID_TOOLBAR_EXPORT, ID_REPORT_EXPORT, ":/icons/export.svg", "Export"},
    {ID_TOOLBAR_OPTIONS, ID_TOOLS_OPTIONS, ":/icons/options.svg", "Options"},
};

int MenuCommandOf(int id) {
  for (const ToolButton& button : kToolButtons)
    if (button.id == id) return button.command;
  return id;
}

// Band colours: the panel's light colour running into a pale blue.
const QColor kBandTop{251, 252, 249};
const QColor kBandBottom{229, 244, 248};

}  // namespace

// --- CToolBarCtrlEx -----------------------------------------------------------

CToolBarCtrlEx::CToolBarCtrlEx(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("toolbar"));
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setIconSize(QSize(kImageSize, kImageSize));
  // Transparent: the band's background shows through.
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QToolBar { background: transparent; border: none; }"));
}

QAction* CToolBarCtrlEx::AddButton(int id, const QString& iconPath, const QString& label) {
  QAction* action = addAction(QIcon(iconPath), label);
  action->setToolTip(label);
  action->setProperty(kCommandProperty, id);
  action->setObjectName(QStringLiteral("button%1").arg(id));
  if (QWidget* button = widgetForAction(action)) {
    button->setMinimumSize(kButtonSize, kButtonSize);
    button->setObjectName(QStringLiteral("button%1").arg(id));
  }
  return action;
}

// --- CReBarCtrl -----------------------------------------------------------------

CReBarCtrl::CReBarCtrl(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("rebar")); }

void CReBarCtrl::SetChild(CToolBarCtrlEx* toolBar) {
  m_child = toolBar;
  if (!toolBar) return;
  toolBar->setParent(this);
  toolBar->SetBand(this);
  toolBar->show();
  PlaceChild();
}

int CReBarCtrl::BandHeight() const {
  const int child = m_child ? m_child->sizeHint().height() : 0;
  return child + 2 * kBorder;
}

void CReBarCtrl::PlaceChild() {
  if (!m_child) return;
  // The band is as wide as the window; the toolbar gets all of it, so that
  // buttons that do not fit go behind its chevron.
  m_child->setGeometry(kBorder, kBorder, std::max(0, width() - 2 * kBorder), m_child->sizeHint().height());
}

void CReBarCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceChild();
}

void CReBarCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  brindle::DrawGradient(painter, rect(), kBandTop, kBandBottom, brindle::GRADIENT_VERTICAL, 64);
  painter.setPen(brindle::DesktopColor(QColor(213, 223, 229)));
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

// --- CMainDlg -------------------------------------------------------------------

CMainDlg::CMainDlg(QWidget* parent) : QDialog(parent), m_layout(this) {
  setObjectName(QStringLiteral("CMainDlg"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);
  OnInitDialog();
}

CMainDlg::~CMainDlg() {
  // The end of the run writes everything below; nothing more is due.
  delete m_saver;
  m_saver = nullptr;
  // The options first; the placement follows as the layout manager goes,
  // then the panel and its controls write their own state.
  WriteOptions();
}

void CMainDlg::OnInitDialog() {
  CreateMenu();

  // The template's client area in the system font, made smaller when the
  // screen cannot hold it.
  const int menuHeight = m_menuBar->sizeHint().height();
  QSize available(1280, 800);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) available = screen->availableGeometry().size();
  const CDialogUnits units = CDialogUnits(font()).FittedTo(QSize(kTemplateWidth, kTemplateHeight),
                                                           QSize(16, menuHeight + 48), available);
  setContentsMargins(0, menuHeight, 0, 0);
  resize(units.X(kTemplateWidth), units.Y(kTemplateHeight) + menuHeight);
  PlaceMenuBar();

  // Resizable from here on, never smaller than this.
  m_layout.Init();

  setWindowIcon(QIcon(QStringLiteral(":/icons/tallyfox.svg")));

  CreateToolBar();
  m_reBar = new CReBarCtrl(this);
  m_reBar->SetChild(m_toolBar);
  const QRect client = contentsRect();
  m_reBar->setGeometry(client.x(), client.y(), client.width(), m_reBar->BandHeight());
  m_reBar->show();

  m_panel = new CMainPanelDlg(units, this);
  m_panel->setGeometry(client.x(), client.y() + m_reBar->height(), client.width(),
                       client.height() - m_reBar->height());
  m_panel->show();

  m_layout.Anchor(m_reBar, TOP_LEFT, TOP_RIGHT);
  m_layout.Anchor(m_panel, TOP_LEFT, BOTTOM_RIGHT);
  m_layout.HideSizeGrip();

  setWindowTitle(AppDisplayName());
  m_layout.RememberPlacement(QString::fromUtf8(kPlacementSection));
  m_panel->update();
  // From here on, what the user changes is saved as it changes.
  m_saver = new CStateSaver(*this);
}

QAction* CMainDlg::AddMenuItem(QMenu* menu, int id, const QString& text) {
  QAction* action = menu->addAction(text);
  action->setProperty(kCommandProperty, id);
  action->setObjectName(QStringLiteral("command%1").arg(id));
  connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  return action;
}

void CMainDlg::CreateMenu() {
  m_menuBar = new QMenuBar(this);
  m_menuBar->setObjectName(QStringLiteral("menubar"));
  // The bar is laid out inside the window, never handed to a desktop-wide menu.
  m_menuBar->setNativeMenuBar(false);
  QPalette palette = m_menuBar->palette();
  palette.setBrush(QPalette::Window, BackgroundBrush());
  palette.setBrush(QPalette::Button, BackgroundBrush());
  m_menuBar->setPalette(palette);
  m_menuBar->setAutoFillBackground(true);

  QMenu* file = m_menuBar->addMenu(QStringLiteral("&File"));
  AddMenuItem(file, ID_FILE_ADD_FOLDER, QStringLiteral("&Add Folder..."));
  AddMenuItem(file, ID_FILE_ADD_REVISION, QStringLiteral("Add &Git Revision..."));
  AddMenuItem(file, ID_FILE_DELETE_FOLDER, QStringLiteral("&Delete Folder"));
  AddMenuItem(file, ID_FILE_START_COUNT, QStringLiteral("&Start to Count"));
  AddMenuItem(file, ID_FILE_CLEAR_RESULT, QStringLiteral("&Clear Result"));
  file->addSeparator();
  AddMenuItem(file, ID_FILE_EXIT, QStringLiteral("E&xit"));
  // Keys shown beside the unchanged texts. Delete acts only in the source
  // folder list (which handles it), so the menu merely shows it.
  struct Key {
    int id;
    QKeySequence key;
    Qt::ShortcutContext context;
  };
  const Key keys[] = {
      {ID_FILE_ADD_FOLDER, QKeySequence(Qt::CTRL | Qt::Key_O), Qt::WindowShortcut},
      {ID_FILE_DELETE_FOLDER, QKeySequence(Qt::Key_Delete), Qt::WidgetShortcut},
      {ID_FILE_START_COUNT, QKeySequence(Qt::Key_F5), Qt::WindowShortcut},
      {ID_FILE_EXIT, QKeySequence(Qt::CTRL | Qt::Key_Q), Qt::WindowShortcut},
  };
  for (const Key& key : keys) {
    QAction* action = FindAction(key.id);
    action->setShortcut(key.key);
    action->setShortcutContext(key.context);
    if (key.context == Qt::WindowShortcut) addAction(action);
  }

  QMenu* report = m_menuBar->addMenu(QStringLiteral("&Report"));
  QAction* exportAll = AddMenuItem(report, ID_REPORT_EXPORT, QStringLiteral("&Export..."));
  exportAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  exportAll->setShortcutContext(Qt::WindowShortcut);
  addAction(exportAll);
  report->addSeparator();
  AddMenuItem(report, ID_REPORT_EXPORT_CSV, QStringLiteral("Export to CSV File(*.&csv)"));
  AddMenuItem(report, ID_REPORT_EXPORT_EXCEL, QStringLiteral("Export to Excel File(*.xl&s)"));
  AddMenuItem(report, ID_REPORT_EXPORT_XML, QStringLiteral("Export to XML File(*.&xml)"));
  AddMenuItem(report, ID_REPORT_EXPORT_HTML, QStringLiteral("Export to Html File(*.&html)"));
  AddMenuItem(report, ID_REPORT_EXPORT_XLSX, QStringLiteral("Export to Excel &Workbook(*.xlsx)"));

  QMenu* tools = m_menuBar->addMenu(QStringLiteral("&Tools"));
  AddMenuItem(tools, ID_TOOLS_OPTIONS, QStringLiteral("&Options..."));
  tools->addSeparator();
  AddMenuItem(tools, ID_TOOLS_LANGUAGE_RULES, QStringLiteral("&Language Rules..."));

  QMenu* help = m_menuBar->addMenu(QStringLiteral("&Help"));
  QAction* contents = AddMenuItem(help, ID_HELP_CONTENTS, QStringLiteral("&Help Contents\tF1"));
  // F1 anywhere in the main window.
  contents->setShortcut(QKeySequence(Qt::Key_F1));
  contents->setShortcutContext(Qt::WindowShortcut);
  addAction(contents);
  AddMenuItem(help, ID_HELP_WEBSITE, QStringLiteral("&Software Website..."));
  AddMenuItem(help, ID_HELP_CHECK_UPGRADES, QStringLiteral("&Check for Upgrades..."));
  help->addSeparator();
  AddMenuItem(help, ID_HELP_ABOUT, QStringLiteral("&About"));
}

void CMainDlg::CreateToolBar() {
  m_toolBar = new CToolBarCtrlEx(this);
  for (const ToolButton& button : kToolButtons) {
    QAction* action =
        m_toolBar->AddButton(button.id, QString::fromUtf8(button.icon), QString::fromUtf8(button.label));
    const int id = button.id;
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  }
}

QAction* CMainDlg::FindAction(int id) const {
  const QList<QAction*> all = findChildren<QAction*>();
  for (QAction* action : all)
    if (action->property(kCommandProperty).toInt() == id) return action;
  return nullptr;
}

void CMainDlg::OnCommand(int id) {
  if (m_commandHandler && m_commandHandler(id)) return;
  switch (MenuCommandOf(id)) {
    case ID_FILE_ADD_FOLDER:
      m_panel->SrcDirList()->BrowseForSourceFolder();
      break;
    case ID_FILE_DELETE_FOLDER:
      m_panel->SrcDirList()->DeleteSelectedFolders();
      break;
    case ID_FILE_ADD_REVISION:
      AddGitRevision(this, m_panel->SourceFolders());
      break;
    case ID_FILE_START_COUNT:
      StartCount(*m_panel);
      break;
    case ID_FILE_CLEAR_RESULT:
      m_panel->ClearResults();
      break;
    case ID_FILE_EXIT:
      close();
      break;
    case ID_REPORT_EXPORT:
      ExportResults(*m_panel, 0);
      break;
    case ID_REPORT_EXPORT_CSV:
      ExportResults(*m_panel, 1);
      break;
    case ID_REPORT_EXPORT_EXCEL:
      ExportResults(*m_panel, 2);
      break;
    case ID_REPORT_EXPORT_XML:
      ExportResults(*m_panel, 3);
      break;
    case ID_REPORT_EXPORT_HTML:
      ExportResults(*m_panel, 4);
      break;
    case ID_REPORT_EXPORT_XLSX:
      ExportResults(*m_panel, 5);
      break;
    case ID_TOOLS_OPTIONS:
      RunPreferencesDialog(this);
      break;
    case ID_TOOLS_LANGUAGE_RULES:
      RunLanguageRulesDialog(this);
      break;
    case ID_HELP_CONTENTS:
      OpenHelpContents(this);
      break;
    case ID_HELP_WEBSITE:
      OpenSoftwareWebsite(this);
      break;
    case ID_HELP_CHECK_UPGRADES:
      OpenUpgradePage(this);
      break;
    case ID_HELP_ABOUT:
      RunAboutDialog(this);
      break;
    default:
      break;
  }
}

void CMainDlg::done(int result) {
  emit Closing();
  QDialog::done(result);
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
  // Enter does nothing here; Escape closes the window like "Exit", through
  // the one close request every way of closing takes.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      event->accept();
      close();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void CMainDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceMenuBar();
}

void CMainDlg::PlaceMenuBar() {
  if (!m_menuBar) return;
  const QRect bar(0, 0, width(), contentsMargins().top());
  if (m_menuBar->geometry() != bar) m_menuBar->setGeometry(bar);
}
