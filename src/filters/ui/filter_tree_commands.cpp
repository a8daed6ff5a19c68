#include "filters/ui/filter_tree_commands.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>

#include "filters/filter_tree.h"
#include "filters/ui/filter_group_dlg.h"
#include "filters/ui/filter_tree_ctrl.h"
#include "languages/lang_grammar_registry.h"
#include "platform/product_info.h"
#include "platform/ui/prop_dlg.h"

namespace {

constexpr const char* kNameLabel = "Name:";
constexpr const char* kFilterLabel = "File Type Filter:";

QString Caption() { return QString::fromUtf8(product::kName); }
QString FromBytes(const std::string& text) { return QString::fromStdString(text); }
std::string ToBytes(const QString& text) { return text.toStdString(); }
// A text the user left as it was shown keeps its bytes exactly, also those
// that are not UTF-8.
std::string EditedBytes(const QString& edited, const std::string& original) {
  return edited == FromBytes(original) ? original : ToBytes(edited);
}

void AddAction(QMenu& menu, int id, const char* text) {
  QAction* action = menu.addAction(QString::fromUtf8(text));
  action->setData(id);
}

bool AskYesNo(QWidget* parent, const QString& text) {
  return QMessageBox::question(parent, Caption(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace

CFilterTreeCommands::CFilterTreeCommands(CFilterTreeCtrl& ctrl) : QObject(&ctrl), m_ctrl(ctrl) {
  SetMenuRunner(nullptr);
  connect(&m_ctrl, &QWidget::customContextMenuRequested, this, &CFilterTreeCommands::OnContextMenuRequested);
  // A request from the keyboard has no point on an item: it opens nothing.
  m_ctrl.installEventFilter(this);
  m_ctrl.viewport()->installEventFilter(this);
}

CFilterTreeCommands::~CFilterTreeCommands() = default;

void CFilterTreeCommands::SetMenuRunner(MenuRunner runner) {
  if (!runner) runner = [](QMenu& menu, const QPoint& globalPos) { return menu.exec(globalPos); };
  m_menuRunner = std::move(runner);
}

bool CFilterTreeCommands::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu &&
      static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
    event->accept();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

std::unique_ptr<QMenu> CFilterTreeCommands::BuildMenu(const std::string& kind, QWidget* parent) {
  auto menu = std::make_unique<QMenu>(parent);
  AddAction(*menu, ID_MODIFY, "Modify..");
  if (kind == FILTER_KIND_ROOT) {
    menu->addSeparator();
    AddAction(*menu, ID_ADD_FILTER_GROUP, "Add New Filter Group..");
    menu->addSeparator();
    AddAction(*menu, ID_EXPAND_ALL, "Expand All");
    AddAction(*menu, ID_EXPAND_ALL_CHECKED, "Expand All Checked Items");
    AddAction(*menu, ID_COLLAPSE_ALL, "Collapse All");
    menu->addSeparator();
    AddAction(*menu, ID_RESTORE_DEFAULT, "Restore to Default");
  } else if (kind == FILTER_KIND_LANGUAGE) {
    AddAction(*menu, ID_REMOVE, "Remove..");
    menu->addSeparator();
    AddAction(*menu, ID_ADD_FILE_TYPE, "Add New File Type..");
  } else {
    AddAction(*menu, ID_REMOVE, "Remove..");
  }
  return menu;
}

void CFilterTreeCommands::OnContextMenuRequested(const QPoint& point) {
  unsigned flags = 0;
  const QModelIndex index = m_ctrl.HitTest(point, &flags);
  if (!index.isValid() || (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) == 0) return;
  if (!m_ctrl.hasFocus()) m_ctrl.setFocus(Qt::MouseFocusReason);
  CFilterTreeItem* item = m_ctrl.ItemFromIndex(index);
  if (!item || !m_ctrl.SelectItem(item)) return;

  const std::unique_ptr<QMenu> menu = BuildMenu(item->Kind(), &m_ctrl);
  QAction* chosen = m_menuRunner(*menu, m_ctrl.viewport()->mapToGlobal(point));
  if (chosen) RunCommand(chosen->data().toInt());
}

bool CFilterTreeCommands::RunCommand(int id) {
  CFilterTreeItem* item = m_ctrl.GetSelectedItem();
  CFilterTree& tree = m_ctrl.Tree();
  switch (id) {
    case ID_MODIFY:
      if (!item) return false;
      Modify(*item);
      return true;
    case ID_REMOVE:
      if (!item || item->Kind() == FILTER_KIND_ROOT) return false;
      Remove(*item);
      return true;
    case ID_ADD_FILTER_GROUP:
      if (!item || item->Kind() != FILTER_KIND_ROOT) return false;
      AddFilterGroup(*item);
      return true;
    case ID_ADD_FILE_TYPE:
      if (!item || item->Kind() != FILTER_KIND_LANGUAGE) return false;
      AddFileType(*item);
      return true;
    case ID_EXPAND_ALL:
    case ID_EXPAND_ALL_CHECKED:
    case ID_COLLAPSE_ALL: {
      m_ctrl.setUpdatesEnabled(false);
      if (id == ID_EXPAND_ALL)
        tree.ExpandAll(item);
      else if (id == ID_EXPAND_ALL_CHECKED)
        tree.ExpandAllChecked(item);
      else
        tree.CollapseAll(item);
      m_ctrl.setUpdatesEnabled(true);
      m_ctrl.viewport()->update();
      return true;
    }
    case ID_RESTORE_DEFAULT:
      RestoreDefault();
      return true;
    default:
      return false;
  }
}

QWidget* CFilterTreeCommands::DialogParent() const { return m_ctrl.window(); }

CLangGrammarRegistry& CFilterTreeCommands::Registry() const {
  return m_registry ? *m_registry : CLangGrammarRegistry::GetInstance();
}

void CFilterTreeCommands::Notify() { emit m_ctrl.ID_TREE_ITEM_SELECTED_EVENT(0, m_ctrl.GetLastHitFlags()); }

void CFilterTreeCommands::Modify(CFilterTreeItem& item) {
  CFilterTree& tree = m_ctrl.Tree();
  if (item.Kind() == FILTER_KIND_LANGUAGE) {
    CFilterGroupDlg dialog(Registry(), DialogParent());
    dialog.SetTitle(QStringLiteral("Modify Filter Group"));
    dialog.SetName(FromBytes(item.Text()));
    const int32_t type = CFilterTree::GroupLanguageType(item);
    dialog.SetLangType(type > 0 ? type : -1);
    if (dialog.exec() != QDialog::Accepted) return;
    tree.ModifyFilterGroup(&item, EditedBytes(dialog.GetName(), item.Text()), dialog.GetLangType());
    return;
  }

  CPropDlg dialog(DialogParent());
  dialog.SetTitle(QStringLiteral("Modify"));
  dialog.AddProperty(QString::fromUtf8(kNameLabel), FromBytes(item.Text()));
  const bool root = item.Kind() == FILTER_KIND_ROOT;
  if (!root) dialog.AddProperty(QString::fromUtf8(kFilterLabel), FromBytes(item.Type()));
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string name = EditedBytes(dialog.GetProperty(QString::fromUtf8(kNameLabel)), item.Text());
  if (root) {
    tree.SetItemText(&item, name);
    return;
  }
  const std::string patterns = EditedBytes(dialog.GetProperty(QString::fromUtf8(kFilterLabel)), item.Type());
  if (tree.ModifyFileType(&item, name, patterns)) Notify();
}

void CFilterTreeCommands::Remove(CFilterTreeItem& item) {
  QString question = QStringLiteral("Are you sure to remove this item?");
  if (item.HasChildren())
    question += QStringLiteral("\nIf you click \"Yes\", this item and all of its children items will be removed.");
  if (!AskYesNo(DialogParent(), question)) return;
  CFilterTree& tree = m_ctrl.Tree();
  if (!tree.RemoveItem(&item)) {
    QMessageBox::warning(DialogParent(), Caption(), QStringLiteral("Failed to delete this item."), QMessageBox::Ok);
  }
  Notify();
}

void CFilterTreeCommands::AddFilterGroup(CFilterTreeItem& root) {
  CFilterGroupDlg dialog(Registry(), DialogParent());
  dialog.SetTitle(QStringLiteral("Add Filter Group"));
  dialog.SetName(QString());
  dialog.SetLangType(-1);
  if (dialog.exec() != QDialog::Accepted) return;
  m_ctrl.Tree().AddFilterGroup(&root, ToBytes(dialog.GetName()), dialog.GetLangType());
}

void CFilterTreeCommands::AddFileType(CFilterTreeItem& group) {
  CPropDlg dialog(DialogParent());
  dialog.SetTitle(QStringLiteral("Add New File Type"));
  dialog.AddProperty(QString::fromUtf8(kNameLabel));
  dialog.AddProperty(QString::fromUtf8(kFilterLabel));
  if (dialog.exec() != QDialog::Accepted) return;
  m_ctrl.Tree().AddFileType(&group, ToBytes(dialog.GetProperty(QString::fromUtf8(kNameLabel))),
                            ToBytes(dialog.GetProperty(QString::fromUtf8(kFilterLabel))));
}

void CFilterTreeCommands::RestoreDefault() {
  if (!AskYesNo(DialogParent(), QStringLiteral("Are you sure you to restore the entire filter tree to the default?\n"
                                               "If you click \"Yes\", all the changes you made will be lost.")))
    return;
  m_ctrl.setUpdatesEnabled(false);
  m_ctrl.Tree().RestoreDefault();
  m_ctrl.setUpdatesEnabled(true);
  m_ctrl.viewport()->update();
}
