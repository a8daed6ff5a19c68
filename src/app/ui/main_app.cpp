#include "app/ui/main_app.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "app/app_profile.h"
#include "app/options.h"
#include "app/ui/main_dlg.h"
#include "app/ui/main_panel_dlg.h"
#include "app/ui/src_dir_list_ctrl.h"
#include "languages/data_files.h"
#include "languages/lang_grammar_registry.h"
#include "platform/product_info.h"
#include "platform/ui/desktop_palette.h"
#include "platform/save_failures.h"

namespace {

CMainApp* g_app = nullptr;

}  // namespace

CMainApp::CMainApp() {
  g_app = this;
  if (QCoreApplication* core = QCoreApplication::instance()) core->installEventFilter(this);
}

CMainApp::~CMainApp() {
  if (QCoreApplication* core = QCoreApplication::instance()) core->removeEventFilter(this);
  if (g_app == this) g_app = nullptr;
}

CMainApp* CMainApp::Instance() { return g_app; }

void CMainApp::InitInstance() {
  FindAppFolder();
  InitWithAppFolder();
}

void CMainApp::InitWithAppFolder() {
  m_displayName = QString::fromUtf8(product::kName);
  SetPreferencesPath(ResolveDataFile("preferences.ini", DATA_FILE_USER));
  GetOptions();
  ReadOptions();
  // The window framework's own settings live beside preferences.ini.
  AppProfile().SetPath(ResolveDataFile(APP_PROFILE_FILE_NAME, DATA_FILE_USER));
  // Loads lang_grammar.xml before any window exists.
  CLangGrammarRegistry::GetInstance();
  m_backgroundBrush = QBrush(brindle::DesktopColor(kBackgroundColor));
}

int CMainApp::Run() {
  {
    CMainDlg dlg;
    m_mainWnd = &dlg;
    if (!m_startFolders.isEmpty()) dlg.GetPanel()->SrcDirList()->AddFolders(m_startFolders);
    dlg.exec();
    m_mainWnd = nullptr;
  }  // the main window and its children write their state as they go
  return 0;
}

bool CMainApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      // Only the panel's own controls: a dialog the panel parents (progress,
      // folder browser, message box) is a window of its own and needs Escape.
      const QWidget* target = static_cast<QWidget*>(watched);
      if (!target->isWindow()) {
        for (const QWidget* up = target->parentWidget(); up; up = up->parentWidget()) {
          if (const auto* panel = qobject_cast<const CMainPanelDlg*>(up)) {
            if (panel->IsKeyFilteredControl(target)) return true;
            break;
          }
          if (up->isWindow()) break;
        }
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

bool ShowSaveFailures(QWidget* parent) {
  const std::vector<brindle::SaveFailure> failures = brindle::TakeSaveFailures();
  if (failures.empty()) return false;
  const std::string text = brindle::FormatSaveFailures(failures);
  std::fprintf(stderr, "tallyfox: %s\n", text.c_str());
  QMessageBox box(QMessageBox::Warning, AppDisplayName(), QString::fromStdString(text), QMessageBox::Ok, parent);
  box.exec();
  return true;
}

QString AppDisplayName() {
  if (g_app && !g_app->DisplayName().isEmpty()) return g_app->DisplayName();
  return QString::fromUtf8(product::kName);
}

const QBrush& BackgroundBrush() {
  if (g_app && g_app->GetBackgroundBrush().style() != Qt::NoBrush) return g_app->GetBackgroundBrush();
  static const QBrush fallback(kBackgroundColor);
  return fallback;
}
