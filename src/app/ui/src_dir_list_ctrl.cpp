#include "app/ui/src_dir_list_ctrl.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QHeaderView>
#include <QFile>
#include <QMenu>
#include <QMessageBox>

#include "app/options.h"
#include "app/source_folders.h"
#include "app/ui/main_app.h"
#include "platform/ui/browse_folder.h"
#include "platform/ui/desktop.h"

namespace {

std::string ToBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromBytes(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

// Redrawing is held back while many rows change at once.
class UpdatesSuspended {
 public:
  explicit UpdatesSuspended(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled()) {
    if (m_was) m_widget->setUpdatesEnabled(false);
  }
  ~UpdatesSuspended() {
    if (m_was) m_widget->setUpdatesEnabled(true);
  }
  UpdatesSuspended(const UpdatesSuspended&) = delete;
  UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

 private:
  QWidget* m_widget;
  bool m_was;
};

}  // namespace

CSrcDirListCtrl::CSrcDirListCtrl(CSourceFolderList& folders, QWidget* parent)
    : CCheckListCtrl(parent), m_folders(folders) {
  setObjectName(QStringLiteral("srcDirList"));
  SetFullRowSelect(true);
  m_observerId = m_folders.AddObserver([this](CSourceFolderList::Change change, int row) {
    OnModelChanged(static_cast<int>(change), row);
  });
  connect(this, &CCheckListCtrl::WM_CHECK_LIST_CTRL_CHECKBOX_CLICKED, this, &CSrcDirListCtrl::OnCellClicked);
  // Runs after the list has toggled the column itself.
  connect(header(), &QHeaderView::sectionClicked, this, &CSrcDirListCtrl::OnHeaderClicked);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  // Long folders keep their ends readable; the tooltip has them whole.
  setTextElideMode(Qt::ElideMiddle);
}

void CSrcDirListCtrl::ShowRowPath(int row) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item || row >= m_folders.Count()) return;
  ShowPath(*item, m_folders.At(row).path);
}

void CSrcDirListCtrl::ShowPath(QTreeWidgetItem& item, const std::string& bytes) const {
  const QString path = FromBytes(bytes);
  std::string folder, revision;
  const bool isRevision = SplitRevisionRow(bytes, folder, revision);
  const bool missing = !QFileInfo(isRevision ? FromBytes(folder) : path).isDir();
  item.setData(1, Qt::UserRole, missing);
  QString tip = isRevision ? QStringLiteral("%1\nGit revision %2 of the repository holding %3")
                                 .arg(path, FromBytes(revision), FromBytes(folder))
                           : path;
  if (missing) tip = QStringLiteral("%1\nThis folder does not exist.").arg(path);
  item.setToolTip(1, tip);
  item.setForeground(1, missing ? palette().brush(QPalette::Disabled, QPalette::Text) : QBrush());
}

void CSrcDirListCtrl::RefreshMissing() {
  for (int row = 0; row < GetItemCount(); ++row) ShowRowPath(row);
}

bool CSrcDirListCtrl::IsRowMissing(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item && item->data(1, Qt::UserRole).toBool();
}

int CSrcDirListCtrl::AddFolders(const QStringList& paths) {
  int added = 0;
  for (const QString& given : paths) {
    if (given.isEmpty()) continue;
    const QFileInfo info(given);
    QString folder = info.isDir() || !info.exists() ? info.absoluteFilePath() : info.absolutePath();
    folder = QDir::cleanPath(folder);
    const std::string bytes = ToBytes(folder);
    bool known = false;
    for (const CSourceFolderList::Row& row : m_folders.Rows()) {
      if (row.path == bytes || QDir::cleanPath(FromBytes(row.path)) == folder) {
        known = true;
        break;
      }
    }
    if (known) continue;
    AddSourceFolder(folder, CSourceFolderList::kChecked);
    ++added;
  }
  return added;
}

namespace {

QStringList LocalPaths(const QMimeData* mime) {
  QStringList paths;
  if (!mime || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

// Enter and move alike: only local files and folders are taken.
void AcceptLocalPaths(QDragMoveEvent* event) {
  if (LocalPaths(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace

void CSrcDirListCtrl::dragEnterEvent(QDragEnterEvent* event) { AcceptLocalPaths(event); }

void CSrcDirListCtrl::dragMoveEvent(QDragMoveEvent* event) { AcceptLocalPaths(event); }

void CSrcDirListCtrl::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalPaths(event->mimeData());
  if (paths.isEmpty()) {
    event->ignore();
    return;
  }
  AddFolders(paths);
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CSrcDirListCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    if (!GetSelectedRows().empty()) RemoveSelectedRows();
    event->accept();
    return;
  }
  CCheckListCtrl::keyPressEvent(event);
}

CSrcDirListCtrl::~CSrcDirListCtrl() { m_folders.RemoveObserver(m_observerId); }

void CSrcDirListCtrl::SetUp() {
  if (GetColumnCount() == 0) {
    InsertColumn(0, QString(), Qt::AlignLeft, kCheckColumnWidth);
    InsertColumn(1, QStringLiteral("Directory"), Qt::AlignLeft, kDirectoryColumnWidth);
    SetHeaderState(0, CSourceFolderList::kUnchecked);
  }
  // Rows the model held before the columns existed.
  if (GetItemCount() == 0 && m_folders.Count() > 0) OnModelChanged(int(CSourceFolderList::Change::Appended), 0);
}

void CSrcDirListCtrl::OnModelChanged(int change, int row) {
  switch (static_cast<CSourceFolderList::Change>(change)) {
    case CSourceFolderList::Change::Inserted:
      if (GetColumnCount() == 0) return;  // shown once the columns exist
      ShowNewRow(row);
      // Each added folder decides the header box anew.
      UpdateHeaderStates();
      break;
    case CSourceFolderList::Change::Appended: {
      if (GetColumnCount() == 0) return;
      // The header box is decided once for the whole batch: per row, each
      // decision counting every row made start-up quadratic. The rows
      // already shown stay; the model's rows after them are new.
      const int first = GetItemCount();
      AppendRows(m_folders.Count() - first, [this, first](int i, QTreeWidgetItem& item, CheckRowData& rowData) {
        const CSourceFolderList::Row& folder = m_folders.At(first + i);
        if (!rowData.states.empty()) rowData.states[0] = folder.state;
        item.setText(1, FromBytes(folder.path));
        ShowPath(item, folder.path);
      });
      UpdateHeaderStates();
      break;
    }
    case CSourceFolderList::Change::Removed:
      DeleteRow(row);
      break;
    case CSourceFolderList::Change::StateChanged:
      if (row >= 0 && row < m_folders.Count() && GetCellState(row, 0) != m_folders.At(row).state)
        SetCellState(row, 0, m_folders.At(row).state, false);
      break;
    case CSourceFolderList::Change::Reset:
      DeleteAllRows();
      break;
  }
}

void CSrcDirListCtrl::ShowNewRow(int row) {
  const CSourceFolderList::Row& folder = m_folders.At(row);
  const int inserted = InsertRow(row, QString());
  if (inserted < 0) return;
  SetCellState(inserted, 0, folder.state, false);
  SetItemText(inserted, 1, FromBytes(folder.path));
  ShowRowPath(inserted);
}

void CSrcDirListCtrl::OnCellClicked(int row, int column) {
  if (column == 0) m_folders.SetState(row, GetCellState(row, 0));
}

void CSrcDirListCtrl::OnHeaderClicked(int column) {
  if (column != 0) return;
  for (int row = 0; row < GetItemCount() && row < m_folders.Count(); ++row)
    m_folders.SetState(row, GetCellState(row, 0));
}

int CSrcDirListCtrl::AddSourceFolder(const QString& path, int state) {
  return m_folders.AddSourceFolder(ToBytes(path), state);
}

void CSrcDirListCtrl::LoadSourceFolders() { m_folders.LoadSourceFolders(); }

void CSrcDirListCtrl::SaveSourceFolders() { m_folders.SaveSourceFolders(); }

QString CSrcDirListCtrl::GetFolderPath(int row) const {
  if (row < 0 || row >= m_folders.Count()) return QString();
  return FromBytes(m_folders.At(row).path);
}

void CSrcDirListCtrl::BrowseForSourceFolder() {
  QString buffer = FromBytes(GetOptions().LastSelectedSrcFolder).left(kMaxBrowseBufferLength);
  QWidget* owner = parentWidget() ? parentWidget() : this;
  if (brindle::BrowseFolder(owner, buffer, QStringLiteral("Select Source Code Folder")))
    AddSourceFolder(buffer, CSourceFolderList::kChecked);
}

void CSrcDirListCtrl::DeleteSelectedFolders() {
  if (GetSelectedRows().empty()) {
    QMessageBox::warning(parentWidget() ? parentWidget() : this, AppDisplayName(),
                         QStringLiteral("Please select at least one source folder to delete."));
    return;
  }
  // The header box stays as it was.
  m_folders.RemoveRows(GetSelectedRows());
}

void CSrcDirListCtrl::RemoveSelectedRows() {
  {
    UpdatesSuspended suspended(this);
    m_folders.RemoveRows(GetSelectedRows());
  }
  if (GetItemCount() == 0) SetHeaderState(0, CSourceFolderList::kUnchecked);
}

void CSrcDirListCtrl::SetSelectedStates(int state) {
  {
    UpdatesSuspended suspended(this);
    for (int row : GetSelectedRows()) m_folders.SetState(row, state);
  }
  UpdateHeaderStates();
}

QMenu* CSrcDirListCtrl::CreateContextMenu() {
  const int selected = static_cast<int>(GetSelectedRows().size());
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("srcDirListMenu"));
  auto add = [&](int id, const QString& text, bool enabled) {
    QAction* action = menu->addAction(text);
    action->setData(id);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  };
  add(ID_REMOVE, QStringLiteral("Remove"), selected > 0);
  add(ID_REMOVE_ALL, QStringLiteral("Remove All"), true);
  menu->addSeparator();
  add(ID_SELECT_ALL, QStringLiteral("Select All\tCtrl+A"), true);
  menu->addSeparator();
  add(ID_CHECK, QStringLiteral("Check"), selected > 0);
  add(ID_UNCHECK, QStringLiteral("Uncheck"), selected > 0);
  menu->addSeparator();
  add(ID_OPEN_FOLDER, QStringLiteral("Open Folder"), selected == 1);
  return menu;
}

void CSrcDirListCtrl::OnCommand(int id) {
  switch (id) {
    case ID_REMOVE:
      RemoveSelectedRows();
      break;
    case ID_REMOVE_ALL:
      m_folders.RemoveAll();
      SetHeaderState(0, CSourceFolderList::kUnchecked);
      break;
    case ID_SELECT_ALL: {
      UpdatesSuspended suspended(this);
      selectAll();
      break;
    }
    case ID_CHECK:
      SetSelectedStates(CSourceFolderList::kChecked);
      break;
    case ID_UNCHECK:
      SetSelectedStates(CSourceFolderList::kUnchecked);
      break;
    case ID_OPEN_FOLDER: {
      const std::vector<int> rows = GetSelectedRows();
      if (!rows.empty()) desktop::ShowInFolder(GetFolderPath(rows.front()));
      break;
    }
    default:
      break;
  }
}

void CSrcDirListCtrl::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}
