#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <string>

class CFilterTreeCtrl;
class CFilterTreeItem;
class CLangGrammarRegistry;
class QAction;
class QMenu;
class QWidget;

// The filter tree's context menu and its commands. The menu opens only on an
// item's check box, icon or label (the item is selected first), never on
// blank space and never from the keyboard. Every command acts on the
// selected item through the tree model, which keeps the check states by its
// rules; the dialogs are CPropDlg and CFilterGroupDlg.
class CFilterTreeCommands : public QObject {
  Q_OBJECT

 public:
  enum Command : int {
    ID_MODIFY = 48297,
    ID_REMOVE = 48298,
    ID_ADD_FILTER_GROUP = 48299,
    ID_ADD_FILE_TYPE = 48300,
    ID_EXPAND_ALL = 48301,
    ID_EXPAND_ALL_CHECKED = 48302,
    ID_COLLAPSE_ALL = 48303,
    ID_RESTORE_DEFAULT = 48304,
  };

  // Connects to the view's context-menu request; a child of the view.
  explicit CFilterTreeCommands(CFilterTreeCtrl& ctrl);
  ~CFilterTreeCommands() override;

  // The languages the filter group dialog offers; null (the default) means
  // the process-wide registry.
  void SetRegistry(CLangGrammarRegistry* registry) { m_registry = registry; }
  // Runs a menu at a screen point and gives the chosen action (or null);
  // QMenu::exec unless replaced (tests).
  using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;
  void SetMenuRunner(MenuRunner runner);

  // The menu for an item of this kind; every action carries its command id
  // as data.
  static std::unique_ptr<QMenu> BuildMenu(const std::string& kind, QWidget* parent = nullptr);

  // A context-menu request at a point of the view's viewport.
  void OnContextMenuRequested(const QPoint& point);
  // Runs a command on the selected item; false when there is none or the
  // command does not apply to it.
  bool RunCommand(int id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Modify(CFilterTreeItem& item);
  void Remove(CFilterTreeItem& item);
  void AddFilterGroup(CFilterTreeItem& root);
  void AddFileType(CFilterTreeItem& group);
  void RestoreDefault();
  void Notify();
  CLangGrammarRegistry& Registry() const;
  QWidget* DialogParent() const;

  CFilterTreeCtrl& m_ctrl;
  CLangGrammarRegistry* m_registry = nullptr;
  MenuRunner m_menuRunner;
};
