#pragma once

#include <QDialog>
#include <QString>

class CSourceFolderList;
class QListWidget;
class QLabel;

// "Add Git Revision": the branches, tags and recent commits of the
// repository holding a folder, one of them to be chosen.
class CAddRevisionDlg : public QDialog {
  Q_OBJECT

 public:
  CAddRevisionDlg(const QString& folder, QWidget* parent = nullptr);

  // Fills the list; false with the reason when the folder is in no
  // repository (or one without commits).
  bool Load(QString& error);
  QListWidget* List() const { return m_list; }
  // The revision of the chosen row ("" when none is chosen).
  QString Revision() const;

 private:
  QString m_folder;
  QLabel* m_label;
  QListWidget* m_list;
};

// Adds the row "FOLDER @ REV", ticked, once the revision is found in the
// repository holding FOLDER; false with a message otherwise.
bool AddRevisionRow(CSourceFolderList& folders, const QString& folder, const QString& revision, QString& error);

// The File menu's command: a repository folder, then its revision.
void AddGitRevision(QWidget* owner, CSourceFolderList& folders);
