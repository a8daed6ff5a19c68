#include "app/ui/add_revision_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/source_folders.h"
#include "job/git_revision.h"
#include "platform/product_info.h"
#include "platform/ui/browse_folder.h"

namespace {

constexpr std::size_t kRecentCommits = 30;

QString FromBytes(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CAddRevisionDlg::CAddRevisionDlg(const QString& folder, QWidget* parent)
    : QDialog(parent), m_folder(folder), m_label(new QLabel(this)), m_list(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Add Git Revision"));
  setModal(true);
  m_label->setText(QStringLiteral("Count a revision of %1 without checking it out:").arg(folder));
  m_label->setWordWrap(true);
  m_list->setObjectName(QStringLiteral("listRevisions"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
  layout->addWidget(m_list);
  layout->addWidget(buttons);
  resize(520, 380);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setEnabled(false);
  connect(m_list, &QListWidget::currentRowChanged, ok, [ok](int row) { ok->setEnabled(row >= 0); });
}

bool CAddRevisionDlg::Load(QString& error) {
  std::vector<RevisionChoice> choices;
  std::string why;
  if (!ListRevisions(m_folder.toStdString(), kRecentCommits, choices, why)) {
    error = FromBytes(why);
    return false;
  }
  m_list->clear();
  for (const RevisionChoice& choice : choices) {
    auto* item = new QListWidgetItem(QStringLiteral("%1  \u2014 %2").arg(FromBytes(choice.rev), FromBytes(choice.description)));
    item->setData(Qt::UserRole, FromBytes(choice.rev));
    m_list->addItem(item);
  }
  m_list->setCurrentRow(0);
  return true;
}

QString CAddRevisionDlg::Revision() const {
  const QListWidgetItem* item = m_list->currentItem();
  return item ? item->data(Qt::UserRole).toString() : QString();
}

bool AddRevisionRow(CSourceFolderList& folders, const QString& folder, const QString& revision, QString& error) {
  std::string why;
  if (!CGitRevisionTree::Open(folder.toStdString(), revision.toStdString(), why)) {
    error = FromBytes(why);
    return false;
  }
  folders.AddSourceFolder(RevisionRow(folder.toStdString(), revision.toStdString()), CSourceFolderList::kChecked);
  return true;
}

void AddGitRevision(QWidget* owner, CSourceFolderList& folders) {
  QString folder = FromBytes(GetOptions().LastSelectedSrcFolder);
  if (!brindle::BrowseFolder(owner, folder, QStringLiteral("Select a Folder of a Git Repository"))) return;
  CAddRevisionDlg dialog(folder, owner);
  QString error;
  if (!dialog.Load(error)) {
    QMessageBox::warning(owner, QString::fromUtf8(product::kName), error);
    return;
  }
  if (dialog.exec() != QDialog::Accepted || dialog.Revision().isEmpty()) return;
  if (!AddRevisionRow(folders, folder, dialog.Revision(), error)) {
    QMessageBox::warning(owner, QString::fromUtf8(product::kName), error);
  }
}
