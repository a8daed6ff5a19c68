#include "languages/ui/lang_browser_wnd.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

#include "languages/lang_grammar_registry.h"
#include "languages/ui/lang_grammar_panel.h"
#include "platform/ui/background.h"

namespace {

constexpr int kListWidth = 148;
constexpr int kMinListHeight = 376;
constexpr int kPanelWidth = 480;
constexpr int kGap = 7;

}  // namespace

CLangBrowserWnd::CLangBrowserWnd(CLangGrammarRegistry& registry, QWidget* parent)
    : QWidget(parent),
      m_registry(registry),
      m_list(new QListWidget(this)),
      m_background(new CBkWnd(this)),
      m_panel(new CLangGrammarPanel(this)) {
  m_list->setObjectName(QStringLiteral("languageList"));
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_list->setWordWrap(false);
  m_list->setTextElideMode(Qt::ElideNone);

  // The background frames the list one pixel wider on each side.
  const int listHeight = std::max(m_panel->height(), kMinListHeight);
  m_list->setGeometry(1, 1, kListWidth, listHeight);
  m_background->Create(m_list->geometry().adjusted(-1, -1, 1, 1), this, ID_BACKGROUND);
  m_panel->setGeometry(1 + kListWidth + 1 + kGap, 1, kPanelWidth, m_panel->height());
  setFixedSize(m_panel->geometry().right() + 1, listHeight + 2);

  FillList();
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CLangBrowserWnd::OnListSelectionChanged);
}

CLangBrowserWnd::~CLangBrowserWnd() = default;

void CLangBrowserWnd::FillList() {
  for (const auto& [type, entry] : m_registry.GetEntries()) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry->DisplayName()));
    item->setData(Qt::UserRole, type);
    m_list->addItem(item);
  }
  m_list->setCurrentRow(-1);
  m_list->clearSelection();
  // The first language is shown, but nothing is chosen yet.
  m_panel->SetPanelState(CLangGrammarPanel::STATE_READ_ONLY | CLangGrammarPanel::STATE_CLEARED);
  if (m_list->count() > 0) {
    m_panel->SetPanelState(CLangGrammarPanel::STATE_READ_ONLY);
    m_panel->FillFromEntry(m_registry.FindGrammar(m_list->item(0)->data(Qt::UserRole).toInt()));
  }
}

int32_t CLangBrowserWnd::GetSelectedLangType() const {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  return selected.isEmpty() ? 0 : selected.first()->data(Qt::UserRole).toInt();
}

void CLangBrowserWnd::ShowRow(int row) {
  if (row < 0 || row >= m_list->count()) return;
  m_panel->FillFromEntry(m_registry.FindGrammar(m_list->item(row)->data(Qt::UserRole).toInt()));
}

void CLangBrowserWnd::OnListSelectionChanged() {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  if (selected.isEmpty()) return;
  const int row = m_list->row(selected.first());
  ShowRow(row);
  const int previous = m_index;
  m_index = row;
  if (row != previous) emit WM_LANG_SEL_CHANGED(previous, row);
}

void CLangBrowserWnd::OnLangSelChanged(int, int current) {
  if (current < 0 || current >= m_list->count()) return;
  {
    const QSignalBlocker blocker(m_list);
    m_list->setCurrentRow(current, QItemSelectionModel::ClearAndSelect);
    m_list->scrollToItem(m_list->item(current));
  }
  m_list->viewport()->update();
  ShowRow(current);
  m_index = current;
}
