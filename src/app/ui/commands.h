#pragma once

// The commands of the main window's menu and toolbar that other windows carry
// out. The main window only calls them; each lives with the window it opens.

class CMainPanelDlg;
class QWidget;

// "&Start to Count": checks the ticked folders, clears the results and counts
// on a worker thread with the progress dialog.
void StartCount(CMainPanelDlg& panel);
// The export commands; presetType is the file type selected first in the
// save dialog: 1 CSV, 2 Excel, 3 XML, 4 HTML, 5 Excel .xlsx; 0 the type of
// the last export of the run.
void ExportResults(CMainPanelDlg& panel, int presetType);
void RunPreferencesDialog(QWidget* parent);
void RunLanguageRulesDialog(QWidget* parent);
void RunAboutDialog(QWidget* parent);
void OpenHelpContents(QWidget* parent);
void OpenSoftwareWebsite(QWidget* parent);
void OpenUpgradePage(QWidget* parent);
