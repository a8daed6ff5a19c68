#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QCheckBox;

// What a token can say beyond its text: a line comment only as a whole word;
// a block comment that nests, stands at the start of a line, or is a long
// bracket; a string that is a long bracket.
struct TokenExtras {
  bool wholeWord = false;
  bool nested = false;
  bool lineStart = false;
  bool longBracket = false;
  bool operator==(const TokenExtras&) const = default;
};

// The settings of each token of one kind, one row of check boxes per token.
class CTokenSettingsDlg : public QDialog {
  Q_OBJECT

 public:
  enum Kind { LINE_COMMENT = 0, BLOCK_COMMENT = 1, STRING = 2 };

  // `extras` may be shorter than `tokens`: the missing ones start unset.
  CTokenSettingsDlg(Kind kind, const std::vector<std::string>& tokens, const std::vector<TokenExtras>& extras,
                    QWidget* parent = nullptr);

  // One entry per token, as the boxes stand.
  std::vector<TokenExtras> Extras() const;
  // The box of one setting of one token ("Whole word", "Nested", "Start of
  // line", "Long bracket"), or null.
  QCheckBox* Box(std::size_t token, const QString& setting) const;

  static std::vector<QString> Settings(Kind kind);

 private:
  Kind m_kind;
  std::vector<std::vector<QCheckBox*>> m_boxes;  // per token, per setting
};
