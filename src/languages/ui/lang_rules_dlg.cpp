#include "languages/ui/lang_rules_dlg.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "languages/lang_grammar_registry.h"
#include "languages/ui/lang_grammar_panel.h"
#include "platform/product_info.h"
#include "platform/ui/background.h"

namespace {

constexpr int kMargin = 7;
constexpr int kListWidth = 148;
constexpr int kMinListHeight = 376;
constexpr int kPanelWidth = 480;
constexpr int kButtonGap = 14;

QString DisplayNameOf(const CLangGrammarEntry& entry) { return QString::fromStdString(entry.DisplayName()); }

}  // namespace

CLangRulesDlg::CLangRulesDlg(CLangGrammarRegistry& registry, QWidget* parent)
    : QDialog(parent),
      m_registry(registry),
      m_list(new QListWidget(this)),
      m_background(new CBkWnd(this)),
      m_panel(new CLangGrammarPanel(this)),
      m_new(new QPushButton(QStringLiteral("New"), this)),
      m_delete(new QPushButton(QStringLiteral("Delete"), this)),
      m_modify(new QPushButton(QStringLiteral("Modify"), this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_apply(new QPushButton(QStringLiteral("Apply"), this)) {
  setWindowTitle(QStringLiteral("Language Rules"));
  setModal(true);

  m_list->setObjectName(QStringLiteral("languageList"));
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_list->setWordWrap(false);
  m_list->setTextElideMode(Qt::ElideNone);
  m_list->setSortingEnabled(false);
  m_new->setObjectName(QStringLiteral("newButton"));
  m_delete->setObjectName(QStringLiteral("deleteButton"));
  m_modify->setObjectName(QStringLiteral("modifyButton"));
  m_ok->setObjectName(QStringLiteral("okButton"));
  m_cancel->setObjectName(QStringLiteral("cancelButton"));
  m_apply->setObjectName(QStringLiteral("applyButton"));
  m_ok->setDefault(true);
  for (QPushButton* button : {m_new, m_delete, m_modify, m_cancel, m_apply}) button->setAutoDefault(false);

  FillList();
  LayoutControls();

  connect(m_list, &QListWidget::itemSelectionChanged, this, &CLangRulesDlg::OnSelectionChanged);
  connect(m_panel, &CLangGrammarPanel::WM_LANG_GRAMMAR_DLG_MSG, this, &CLangRulesDlg::OnPanelChanged);
  connect(m_new, &QPushButton::clicked, this, &CLangRulesDlg::OnNew);
  connect(m_delete, &QPushButton::clicked, this, &CLangRulesDlg::OnDelete);
  connect(m_modify, &QPushButton::clicked, this, &CLangRulesDlg::OnModify);
  connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
  connect(m_ok, &QPushButton::clicked, this, &CLangRulesDlg::OnOK);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  m_panel->SetPanelState(CLangGrammarPanel::STATE_READ_ONLY);
  UpdateControls();
}

CLangRulesDlg::~CLangRulesDlg() = default;

void CLangRulesDlg::LayoutControls() {
  // Buttons of 50 x 14 dialog units of this font, wide enough for their text.
  const QFontMetrics metrics(font());
  const int unitX = std::max(1, metrics.averageCharWidth());
  const int unitY = std::max(1, metrics.height());
  QPushButton* buttons[] = {m_new, m_delete, m_modify, m_ok, m_cancel, m_apply};
  int buttonWidth = 50 * unitX / 4;
  int buttonHeight = 14 * unitY / 8;
  for (QPushButton* button : buttons) {
    buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    buttonHeight = std::max(buttonHeight, button->sizeHint().height());
  }

  const int listHeight = std::max(m_panel->height(), kMinListHeight);
  // Wide enough for the longest name beside the scroll bar.
  const QFontMetrics listMetrics(m_list->font());
  int listWidth = kListWidth;
  for (int row = 0; row < m_list->count(); ++row) {
    const int needed = listMetrics.horizontalAdvance(m_list->item(row)->text()) + 2 * m_list->frameWidth() +
                       m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6;
    listWidth = std::max(listWidth, needed);
  }
  m_list->setGeometry(kMargin, kMargin, listWidth, listHeight);
  m_background->Create(m_list->geometry().adjusted(-1, -1, 1, 1), this, ID_BACKGROUND);
  m_panel->setGeometry(kMargin + listWidth + kMargin, kMargin, kPanelWidth, m_panel->height());

  const int width = kMargin + listWidth + kMargin + kPanelWidth + kMargin;
  const int buttonTop = kMargin + listHeight + kMargin;
  const int count = static_cast<int>(std::size(buttons));
  int x = width - kMargin - count * buttonWidth - (count - 1) * kButtonGap;
  for (QPushButton* button : buttons) {
    button->setGeometry(x, buttonTop, buttonWidth, buttonHeight);
    x += buttonWidth + kButtonGap;
  }
  setFixedSize(width, buttonTop + buttonHeight + kMargin);
}

void CLangRulesDlg::FillList() {
  for (const auto& [type, entry] : m_registry.GetEntries()) AddListItem(type, DisplayNameOf(*entry));
}

void CLangRulesDlg::AddListItem(int32_t type, const QString& displayName, int row) {
  auto* item = new QListWidgetItem(displayName);
  item->setData(Qt::UserRole, type);
  if (row < 0 || row >= m_list->count())
    m_list->addItem(item);
  else
    m_list->insertItem(row, item);
}

int CLangRulesDlg::SelectedRow() const {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void CLangRulesDlg::SelectRow(int row) {
  const QSignalBlocker blocker(m_list);
  m_list->clearSelection();
  if (row >= 0 && row < m_list->count()) {
    m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    m_list->scrollToItem(m_list->item(row));
  }
  m_list->viewport()->update();
}

void CLangRulesDlg::UpdateControls() {
  const int row = SelectedRow();
  const CLangGrammarEntry* selected =
      row >= 0 ? m_registry.FindGrammar(m_list->item(row)->data(Qt::UserRole).toInt()) : nullptr;
  const bool custom = selected && selected->type > CUSTOM_LANG_TYPE_BASE;

  m_new->setEnabled(m_mode != MODE_NEW);
  m_delete->setEnabled(custom);
  m_modify->setEnabled(custom && m_mode != MODE_MODIFY);
  m_apply->setEnabled(m_modified && (m_mode == MODE_NEW || m_mode == MODE_MODIFY));

  switch (m_mode) {
    case MODE_BROWSE:
      m_panel->SetPanelState(selected ? CLangGrammarPanel::STATE_READ_ONLY
                                      : CLangGrammarPanel::STATE_READ_ONLY | CLangGrammarPanel::STATE_CLEARED);
      break;
    case MODE_NEW:
      m_panel->SetPanelState(CLangGrammarPanel::STATE_CLEARED);
      break;
    case MODE_MODIFY:
      m_panel->SetPanelState(0);
      break;
  }
}

void CLangRulesDlg::OnSelectionChanged() {
  const int row = SelectedRow();
  if (row < 0 || row == m_currentIndex) {
    UpdateControls();
    return;
  }
  // An unapplied new or modified language is dropped here without a question.
  m_panel->FillFromEntry(m_registry.FindGrammar(m_list->item(row)->data(Qt::UserRole).toInt()));
  m_currentIndex = row;
  m_mode = MODE_BROWSE;
  m_modified = false;
  UpdateControls();
}

void CLangRulesDlg::FocusNameAtEnd() {
  if (QLineEdit* name = m_panel->FindFieldEdit(CLangGrammarPanel::NAME)) {
    name->setFocus(Qt::OtherFocusReason);
    name->setCursorPosition(static_cast<int>(name->text().size()));
  }
}

void CLangRulesDlg::OnNew() {
  m_modified = false;
  m_currentIndex = -1;
  SelectRow(-1);
  m_mode = MODE_NEW;
  UpdateControls();
  if (QLineEdit* name = m_panel->FindFieldEdit(CLangGrammarPanel::NAME)) name->setText(QStringLiteral("Untitled"));
  FocusNameAtEnd();
}

void CLangRulesDlg::OnModify() {
  m_modified = false;
  m_mode = MODE_MODIFY;
  UpdateControls();
  FocusNameAtEnd();
}

void CLangRulesDlg::OnDelete() {
  const int row = SelectedRow();
  if (row < 0) {
    QMessageBox::warning(this, QString::fromUtf8(product::kName), QStringLiteral("You must select one item to delete"),
                         QMessageBox::Ok);
    return;
  }
  const int32_t type = m_list->item(row)->data(Qt::UserRole).toInt();
  // The shipped languages cannot be deleted; the button is disabled for them.
  if (type <= CUSTOM_LANG_TYPE_BASE) return;
  m_registry.RemoveGrammar(type);
  {
    const QSignalBlocker blocker(m_list);
    delete m_list->takeItem(row);
    m_list->clearSelection();
  }
  m_currentIndex = -1;
  m_mode = MODE_BROWSE;
  m_modified = false;
  UpdateControls();
}

void CLangRulesDlg::OnPanelChanged(int, QLineEdit* edit) {
  // Only the user's typing counts: the panel being filled does not have the
  // keyboard focus.
  if (!isVisible() || !edit || !edit->hasFocus()) return;
  if (m_mode != MODE_NEW && m_mode != MODE_MODIFY) return;
  if (!m_modified) {
    m_modified = true;
    UpdateControls();
  }
}

bool CLangRulesDlg::OnApply() {
  if (m_mode == MODE_BROWSE) return true;
  m_panel->CollectValues();
  std::unique_ptr<CLangGrammarEntry> entry = m_panel->BuildEntry(false, true);
  if (!entry) return false;

  if (m_mode == MODE_NEW) {
    const CLangGrammarEntry* added = entry.get();
    m_registry.AddGrammar(std::move(entry));
    // The registry has numbered the entry and holds it (a negative type is
    // never taken already).
    for (const auto& [type, stored] : m_registry.GetEntries()) {
      if (stored.get() != added) continue;
      AddListItem(type, DisplayNameOf(*stored));
      m_currentIndex = m_list->count() - 1;
      SelectRow(m_currentIndex);
      break;
    }
  } else if (m_currentIndex >= 0 && m_currentIndex < m_list->count()) {
    QListWidgetItem* item = m_list->item(m_currentIndex);
    entry->type = item->data(Qt::UserRole).toInt();
    const CLangGrammarEntry* old = m_registry.FindGrammar(entry->type);
    const bool renamed = !old || old->name != entry->name;
    const std::string newDisplayName = entry->DisplayName();
    if (m_registry.ReplaceGrammar(entry) && renamed) {
      m_list->setUpdatesEnabled(false);
      item->setText(QString::fromStdString(newDisplayName));
      m_list->setUpdatesEnabled(true);
      SelectRow(m_currentIndex);
    }
  }

  m_modified = false;
  m_mode = MODE_BROWSE;
  UpdateControls();
  return true;
}

void CLangRulesDlg::OnOK() {
  if (!OnApply()) return;  // the message is shown; the user can correct the input
  accept();
}

void RunLanguageRulesDialog(QWidget* parent) {
  CLangRulesDlg dialog(CLangGrammarRegistry::GetInstance(), parent);
  dialog.exec();
}
