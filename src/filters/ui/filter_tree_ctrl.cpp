#include "filters/ui/filter_tree_ctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

#include "filters/ui/filter_tree_commands.h"
#include "filters/ui/filter_tree_model.h"
#include "platform/ui/pixel_art.h"

namespace {

// Where the delegate puts the state image within an item's rectangle.
QRect StateImageRect(const QRect& item) {
  const int size = CFilterTreeCtrl::kStateImageSize;
  return QRect(item.left() + 1, item.top() + (item.height() - size) / 2, size, size);
}

// The part of the item's rectangle right of its state image, where the icon
// and the label go.
QRect ContentRect(const QRect& item) {
  return item.adjusted(1 + CFilterTreeCtrl::kStateImageSize + CFilterTreeCtrl::kStateImageGap, 0, 0, 0);
}

// Paints the state image, then the icon (the open folder while selected) and
// the label as usual.
class FilterTreeDelegate : public QStyledItemDelegate {
 public:
  explicit FilterTreeDelegate(CFilterTreeCtrl* view) : QStyledItemDelegate(view), m_view(view) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += 1 + CFilterTreeCtrl::kStateImageSize + CFilterTreeCtrl::kStateImageGap;
    size.setHeight(std::max(size.height(), CFilterTreeCtrl::kStateImageSize + 5));
    return size;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int state = index.data(CFilterTreeModel::CheckStateRole).toInt();
    const std::vector<QIcon>& images = m_view->GetStateImages();
    if (state > CHECK_NONE && static_cast<std::size_t>(state) < images.size())
      PaintPixelArt(*painter, StateImageRect(option.rect), images[static_cast<std::size_t>(state)]);
    QStyleOptionViewItem content(option);
    content.rect = ContentRect(option.rect);
    QStyledItemDelegate::paint(painter, content, index);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected) {
      const QIcon selected = qvariant_cast<QIcon>(index.data(CFilterTreeModel::SelectedIconRole));
      if (!selected.isNull()) option->icon = selected;
    }
  }

 private:
  CFilterTreeCtrl* m_view;
};

}  // namespace

CFilterTreeCtrl::CFilterTreeCtrl(CFilterTree& tree, QWidget* parent)
    : QTreeView(parent), m_tree(tree), m_model(new CFilterTreeModel(tree, this)) {
  setObjectName(QStringLiteral("filterTree"));
  setModel(m_model);
  setItemDelegate(new FilterTreeDelegate(this));
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(16, 16));
  setUniformRowHeights(true);
  setExpandsOnDoubleClick(true);
  setAnimated(false);
  // The menu comes from the tree's commands, which connect to the request.
  setContextMenuPolicy(Qt::CustomContextMenu);
  m_commands = new CFilterTreeCommands(*this);

  connect(m_model, &CFilterTreeModel::ExpansionChanged, this, &CFilterTreeCtrl::OnExpansionChanged);
  connect(m_model, &CFilterTreeModel::TreeReset, this, &CFilterTreeCtrl::ApplyExpansion);
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { OnViewExpansion(index, true); });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { OnViewExpansion(index, false); });
  ApplyExpansion();
}

CFilterTreeCtrl::~CFilterTreeCtrl() {
  // The model stops listening to the tree before the view goes.
  setModel(nullptr);
  delete m_model;
}

void CFilterTreeCtrl::SetStateImages(std::vector<QIcon> images) {
  m_stateImages = std::move(images);
  viewport()->update();
}

bool CFilterTreeCtrl::LoadFilterTree(const std::string& path) {
  const bool loaded = m_tree.LoadFilterTree(path);
  ApplyExpansion();
  return loaded;
}

bool CFilterTreeCtrl::SaveFilterTree() { return m_tree.SaveFilterTree(); }

CFilterTreeItem* CFilterTreeCtrl::ItemFromIndex(const QModelIndex& index) const {
  return m_model->ItemFromIndex(index);
}

QModelIndex CFilterTreeCtrl::IndexFromItem(const CFilterTreeItem* item) const { return m_model->IndexFromItem(item); }

CFilterTreeItem* CFilterTreeCtrl::GetSelectedItem() const {
  const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
  if (!selected.isEmpty()) return ItemFromIndex(selected.front());
  return nullptr;
}

bool CFilterTreeCtrl::SelectItem(CFilterTreeItem* item) {
  const QModelIndex index = IndexFromItem(item);
  if (!index.isValid() || !selectionModel()) return false;
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return true;
}

QRect CFilterTreeCtrl::CheckBoxRect(const QModelIndex& index) const {
  return StateImageRect(visualRect(index));
}

QModelIndex CFilterTreeCtrl::HitTest(const QPoint& point, unsigned* flags) const {
  unsigned where = TVHT_NOWHERE;
  const QModelIndex index = indexAt(point);
  if (index.isValid()) {
    const QRect item = visualRect(index);
    const int state = index.data(CFilterTreeModel::CheckStateRole).toInt();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = ContentRect(item);
    option.index = index;
    option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    option.text = index.data(Qt::DisplayRole).toString();
    option.decorationSize = iconSize();
    const QRect icon = style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
    QRect label = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    label.setWidth(std::min(label.width(), option.fontMetrics.horizontalAdvance(option.text) + 2 * textMargin));

    if (state != CHECK_NONE && StateImageRect(item).contains(point))
      where = TVHT_ONITEMSTATEICON;
    else if (icon.contains(point))
      where = TVHT_ONITEMICON;
    else if (label.contains(point))
      where = TVHT_ONITEMLABEL;
    else if (point.x() > label.right())
      where = TVHT_ONITEMRIGHT;
    else
      where = TVHT_ONITEMINDENT;
  }
  if (flags) *flags = where;
  return index;
}

void CFilterTreeCtrl::mousePressEvent(QMouseEvent* event) {
  // A right press changes nothing; the context menu request follows.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    unsigned flags = 0;
    const QModelIndex index = HitTest(event->position().toPoint(), &flags);
    m_lastHitFlags = flags;
    m_pressedOnBox = false;
    if (index.isValid() && (flags & TVHT_ONITEMSTATEICON)) {
      CFilterTreeItem* item = ItemFromIndex(index);
      m_tree.ClickCheckBox(item);
      SelectItem(item);
      m_pressedOnBox = true;
    }
  }
  QTreeView::mousePressEvent(event);
}

void CFilterTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
  QTreeView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && m_pressedOnBox) {
    m_pressedOnBox = false;
    emit ID_TREE_ITEM_SELECTED_EVENT(0, m_lastHitFlags);
  }
}

void CFilterTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click of a double click on a box neither toggles it again nor
  // opens the item.
  if (event->button() == Qt::LeftButton) {
    unsigned flags = 0;
    HitTest(event->position().toPoint(), &flags);
    if (flags & TVHT_ONITEMSTATEICON) {
      event->accept();
      return;
    }
  }
  QTreeView::mouseDoubleClickEvent(event);
}

void CFilterTreeCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (CFilterTreeItem* item = GetSelectedItem()) m_tree.ToggleCheckState(item);
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void CFilterTreeCtrl::ApplyExpansion() {
  m_syncingExpansion = true;
  m_tree.WalkTree(m_tree.FirstItem(), [this](CFilterTreeItem& item) {
    if (item.HasChildren()) setExpanded(IndexFromItem(&item), item.IsExpanded());
    return true;
  });
  m_syncingExpansion = false;
}

void CFilterTreeCtrl::OnExpansionChanged(const QModelIndex& index, bool expanded) {
  if (m_syncingExpansion) return;
  m_syncingExpansion = true;
  setExpanded(index, expanded);
  m_syncingExpansion = false;
}

void CFilterTreeCtrl::OnViewExpansion(const QModelIndex& index, bool expanded) {
  if (m_syncingExpansion) return;
  m_syncingExpansion = true;
  m_tree.SetExpanded(ItemFromIndex(index), expanded);
  m_syncingExpansion = false;
}
