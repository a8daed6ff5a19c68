#pragma once

#include <QWidget>
#include <cstdint>

class CBkWnd;
class CLangGrammarPanel;
class CLangGrammarRegistry;
class QListWidget;

// A read-only look at the registry's languages: the list at the left, the
// chosen language's grammar in a panel beside it. The owner keeps its own
// language box in step through WM_LANG_SEL_CHANGED in both directions.
class CLangBrowserWnd : public QWidget {
  Q_OBJECT

 public:
  static constexpr int ID_LIST = 48297;
  static constexpr int ID_BACKGROUND = 48298;

  explicit CLangBrowserWnd(CLangGrammarRegistry& registry, QWidget* parent = nullptr);
  ~CLangBrowserWnd() override;

  // The language type of the selected list item, or 0 when none is selected.
  int32_t GetSelectedLangType() const;
  QListWidget* List() const { return m_list; }
  CLangGrammarPanel* Panel() const { return m_panel; }

 signals:
  // The user selected another list item: its previous and its new index.
  void WM_LANG_SEL_CHANGED(int previous, int current);

 public slots:
  // The owner chose a language: select it here and show its grammar,
  // without telling the owner back.
  void OnLangSelChanged(int previous, int current);

 private slots:
  void OnListSelectionChanged();

 private:
  void FillList();
  void ShowRow(int row);

  CLangGrammarRegistry& m_registry;
  QListWidget* m_list;
  CBkWnd* m_background;
  CLangGrammarPanel* m_panel;
  int m_index = -1;
};
