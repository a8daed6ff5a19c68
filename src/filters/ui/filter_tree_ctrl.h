#pragma once

#include <QIcon>
#include <QTreeView>
#include <string>
#include <vector>

#include "filters/filter_tree.h"

class CFilterTreeCommands;
class CFilterTreeModel;

// Where a point lies relative to an item, as the tree's hit test reports it.
enum TreeHitFlags : unsigned {
  TVHT_NOWHERE = 0x0001,
  TVHT_ONITEMICON = 0x0002,
  TVHT_ONITEMLABEL = 0x0004,
  TVHT_ONITEMINDENT = 0x0008,
  TVHT_ONITEMBUTTON = 0x0010,
  TVHT_ONITEMRIGHT = 0x0020,
  TVHT_ONITEMSTATEICON = 0x0040,
};

// The filter tree of the main window's panel: every item with its three-state
// check box (the state images), its folder or file icon and its label. A click
// on a box, or the space bar, changes the check states by the tree's rules;
// every change goes through the CFilterTree, which the view mirrors. The
// context menu is not built here: the view asks for a custom context menu and
// leaves the request to whoever connects to it.
class CFilterTreeCtrl : public QTreeView {
  Q_OBJECT

 public:
  static constexpr int kStateImageSize = 13;
  static constexpr int kStateImageGap = 3;

  // `tree` must outlive the view.
  explicit CFilterTreeCtrl(CFilterTree& tree, QWidget* parent = nullptr);
  ~CFilterTreeCtrl() override;

  CFilterTree& Tree() const { return m_tree; }
  CFilterTreeModel* TreeModel() const { return m_model; }
  // The context menu and its commands.
  CFilterTreeCommands* Commands() const { return m_commands; }

  // The state images by check state: index 0 is never shown, then an empty
  // box, a partly checked box and a checked box.
  void SetStateImages(std::vector<QIcon> images);
  const std::vector<QIcon>& GetStateImages() const { return m_stateImages; }

  // Loads filter_tree.xml into the (empty) tree: the readable copy for an
  // empty path. False when it could not be read; the tree is then empty.
  bool LoadFilterTree(const std::string& path = std::string());
  // Writes the tree to the user copy of filter_tree.xml; an empty tree
  // writes nothing.
  bool SaveFilterTree();

  CFilterTreeItem* ItemFromIndex(const QModelIndex& index) const;
  QModelIndex IndexFromItem(const CFilterTreeItem* item) const;
  CFilterTreeItem* GetSelectedItem() const;
  // Makes the item the current and selected one; false for none.
  bool SelectItem(CFilterTreeItem* item);

  // The item at a point of the viewport and where on it the point lies
  // (TreeHitFlags); an invalid index with TVHT_NOWHERE below the last item.
  QModelIndex HitTest(const QPoint& point, unsigned* flags = nullptr) const;
  // Where an item's check box is drawn, in viewport coordinates.
  QRect CheckBoxRect(const QModelIndex& index) const;
  // The hit-test flags of the last left-button press.
  unsigned GetLastHitFlags() const { return m_lastHitFlags; }

 signals:
  // A check box was clicked with the mouse (after the states changed).
  // wParam is always 0; hitFlags are those of the press.
  void ID_TREE_ITEM_SELECTED_EVENT(int wParam, unsigned hitFlags);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ApplyExpansion();
  void OnExpansionChanged(const QModelIndex& index, bool expanded);
  void OnViewExpansion(const QModelIndex& index, bool expanded);

  CFilterTree& m_tree;
  CFilterTreeModel* m_model;
  CFilterTreeCommands* m_commands;
  std::vector<QIcon> m_stateImages;
  unsigned m_lastHitFlags = 0;
  bool m_pressedOnBox = false;
  bool m_syncingExpansion = false;
};
