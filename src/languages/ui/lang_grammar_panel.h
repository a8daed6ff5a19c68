#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "languages/lang_grammar_registry.h"
#include "languages/ui/token_settings_dlg.h"

class QLabel;
class QLineEdit;

// One language grammar as nine text fields, and the fields turned back into
// a registry entry. Tokens of one kind are joined with ','; a ',' inside a
// token is written ",," so that filling and building give the same tokens.
class CLangGrammarPanel : public QWidget {
  Q_OBJECT

 public:
  // A field of the form, kept in order.
  struct FieldDesc {
    enum Kind { EDIT = 0, SEPARATOR = 1 };
    int kind = EDIT;
    QString label;  // also the field's key; empty for a separator
    QString value;  // initial text of the edit box
    int span = 1;   // grid columns taken
    QLineEdit* control = nullptr;
  };

  // Bits of the panel state.
  static constexpr int STATE_CLEARED = 1;
  static constexpr int STATE_READ_ONLY = 2;

  static constexpr const char* NAME = "Name:";
  static constexpr const char* LINE_COMMENT = "Line Comment:";
  static constexpr const char* ESCAPE_STRING = "Escape String:";
  static constexpr const char* BLOCK_COMMENT_ON = "Block Comment On:";
  static constexpr const char* BLOCK_COMMENT_OFF = "Block Comment Off:";
  static constexpr const char* STRING_ON = "String On:";
  static constexpr const char* STRING_OFF = "String Off:";
  static constexpr const char* CHARACTER_ON = "Character On:";
  static constexpr const char* CHARACTER_OFF = "Character Off:";

  static constexpr int FIRST_LABEL_ID = 1500;
  static constexpr int FIRST_EDIT_ID = 1700;

  explicit CLangGrammarPanel(QWidget* parent = nullptr);
  ~CLangGrammarPanel() override;

  // Shows the entry's name and tokens; null does nothing.
  void FillFromEntry(const CLangGrammarEntry* entry);
  // Bit 1 empties every edit box, bit 2 makes them read-only. Setting the
  // state the panel has already does nothing.
  void SetPanelState(int state);
  int GetPanelState() const { return m_state; }
  // The edit box of a field, or null.
  QLineEdit* FindFieldEdit(const QString& label) const;
  // Copies the text of every edit box for BuildEntry.
  void CollectValues();
  // The collected text of a field (bytes, as the registry keeps them).
  std::string CollectedValue(const QString& label) const;
  // A new entry (type -1) from the collected texts, or null when the name
  // is empty or an On field and its Off field hold different numbers of
  // tokens; the first failed check is shown in a message box when
  // showMessages is set.
  std::unique_ptr<CLangGrammarEntry> BuildEntry(bool checkNameFirst, bool showMessages);

  const std::vector<FieldDesc>& Fields() const { return m_fields; }

  // The settings beyond the token texts (whole-word line comments; nested,
  // start-of-line and long-bracket pairs), by token position within each
  // kind. Filled from the entry, edited through "Token Settings..." in the
  // context menu of the Line Comment, Block Comment On and String On boxes,
  // applied by BuildEntry.
  const std::vector<TokenExtras>& Extras(CTokenSettingsDlg::Kind kind) const { return m_extras[kind]; }
  // Opens the settings of one kind for the tokens its box holds now; true
  // when they were changed.
  bool EditTokenSettings(CTokenSettingsDlg::Kind kind);
  // Label of the box whose tokens a kind's settings belong to.
  static const char* TokenField(CTokenSettingsDlg::Kind kind);

  // One token list as a field shows it: the tokens joined with ',', every
  // ',' inside a token doubled.
  static std::string JoinTokens(const std::vector<std::string>& tokens);

 signals:
  // Every text change of an edit box: the box's id (1700 and up) and the box.
  void WM_LANG_GRAMMAR_DLG_MSG(int editId, QLineEdit* edit);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void AddField(int kind, const QString& label, int span);
  void CreateControls();
  void SetFieldText(const QString& label, const std::string& bytes);
  void ShowMessage(bool show, const char* text);

  std::vector<FieldDesc> m_fields;
  std::map<QString, std::size_t> m_fieldIndex;  // label -> index in m_fields
  std::map<QString, std::string> m_values;      // label -> collected text
  // What FillFromEntry put into each box, as bytes and as shown: an untouched
  // box gives back its bytes exactly, even those that are not UTF-8.
  std::map<QString, std::pair<QString, std::string>> m_filled;
  int m_state = 0;
  std::vector<TokenExtras> m_extras[3];
};
