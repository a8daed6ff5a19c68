#include "languages/ui/lang_grammar_panel.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QPainter>
#include <algorithm>

#include "platform/product_info.h"
#include "platform/string_utils.h"
#include "platform/ui/background.h"

namespace {

constexpr int kMargin = 7;
constexpr int kColumnGap = 5;
constexpr int kRowGap = 7;
constexpr int kExtraHeight = 21;

// Every ',' of a token doubled, so that the split gives it back inside its piece.
std::string DoubleCommas(const std::string& token) {
  if (token.find(',') == std::string::npos) return token;
  std::string out;
  out.reserve(token.size() + 4);
  for (char c : token) {
    out.push_back(c);
    if (c == ',') out.push_back(',');
  }
  return out;
}

std::string LeftTrimmed(const std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && (text[first] == ' ' || text[first] == '\t' || text[first] == '\r' ||
                                 text[first] == '\n' || text[first] == '\v' || text[first] == '\f'))
    ++first;
  return text.substr(first);
}

std::vector<std::string> SplitTokens(const std::string& text) {
  std::vector<std::string> pieces;
  CStringUtils::Split(text, ',', pieces, 1, 0);
  return pieces;
}

}  // namespace

CLangGrammarPanel::CLangGrammarPanel(QWidget* parent) : QWidget(parent) {
  AddField(FieldDesc::EDIT, NAME, 2);
  AddField(FieldDesc::SEPARATOR, QString(), 2);
  AddField(FieldDesc::EDIT, LINE_COMMENT, 2);
  AddField(FieldDesc::EDIT, ESCAPE_STRING, 2);
  AddField(FieldDesc::EDIT, BLOCK_COMMENT_ON, 1);
  AddField(FieldDesc::EDIT, BLOCK_COMMENT_OFF, 1);
  AddField(FieldDesc::EDIT, STRING_ON, 1);
  AddField(FieldDesc::EDIT, STRING_OFF, 1);
  AddField(FieldDesc::EDIT, CHARACTER_ON, 1);
  AddField(FieldDesc::EDIT, CHARACTER_OFF, 1);
  CreateControls();
}

CLangGrammarPanel::~CLangGrammarPanel() = default;

void CLangGrammarPanel::AddField(int kind, const QString& label, int span) {
  FieldDesc field;
  field.kind = kind;
  field.label = label;
  field.span = span;
  if (kind == FieldDesc::EDIT) m_fieldIndex[label] = m_fields.size();
  m_fields.push_back(field);
}

void CLangGrammarPanel::CreateControls() {
  int columns = 1;
  for (const FieldDesc& field : m_fields) columns = std::max(columns, field.span);

  const QFontMetrics metrics(font());
  int labelWidth = 0;
  for (const FieldDesc& field : m_fields)
    if (field.kind == FieldDesc::EDIT) labelWidth = std::max(labelWidth, metrics.horizontalAdvance(field.label));
  labelWidth += 2;

  // Each field column is a label cell and an edit cell of the grid.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  grid->setHorizontalSpacing(kColumnGap);
  grid->setVerticalSpacing(kRowGap);
  for (int column = 0; column < columns; ++column) {
    grid->setColumnMinimumWidth(2 * column, labelWidth);
    grid->setColumnStretch(2 * column + 1, 1);
  }

  int row = 0;
  int column = 0;
  int labelId = FIRST_LABEL_ID;
  int editId = FIRST_EDIT_ID;
  for (FieldDesc& field : m_fields) {
    if (field.kind == FieldDesc::SEPARATOR) {
      if (column != 0) {
        ++row;
        column = 0;
      }
      auto* line = new QFrame(this);
      line->setFrameShape(QFrame::HLine);
      line->setFrameShadow(QFrame::Sunken);
      line->setFixedHeight(2);
      grid->addWidget(line, row++, 0, 1, 2 * columns);
      continue;
    }
    const int span = std::clamp(field.span, 1, columns - column);
    auto* label = new QLabel(field.label, this);
    label->setObjectName(QStringLiteral("label%1").arg(labelId++));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedSize(labelWidth, metrics.height() + 2);
    auto* edit = new QLineEdit(field.value, this);
    edit->setObjectName(QStringLiteral("edit%1").arg(editId));
    edit->setAccessibleName(field.label);
    label->setBuddy(edit);
    field.control = edit;
    grid->addWidget(label, row, 2 * column);
    grid->addWidget(edit, row, 2 * column + 1, 1, 2 * span - 1);
    const int id = editId++;
    connect(edit, &QLineEdit::textChanged, this, [this, id, edit] { emit WM_LANG_GRAMMAR_DLG_MSG(id, edit); });
    for (const auto kind : {CTokenSettingsDlg::LINE_COMMENT, CTokenSettingsDlg::BLOCK_COMMENT, CTokenSettingsDlg::STRING}) {
      if (field.label != QLatin1String(TokenField(kind))) continue;
      // The box's own menu, with the settings of its tokens at the end.
      edit->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(edit, &QWidget::customContextMenuRequested, this, [this, edit, kind](const QPoint& at) {
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        menu->addSeparator();
        QAction* settings = menu->addAction(QStringLiteral("Token Settings..."));
        settings->setEnabled(!edit->isReadOnly());
        if (menu->exec(edit->mapToGlobal(at)) == settings) EditTokenSettings(kind);
      });
    }
    column += span;
    if (column >= columns) {
      ++row;
      column = 0;
    }
  }
  setFixedHeight(grid->sizeHint().height() + kExtraHeight);
}

const char* CLangGrammarPanel::TokenField(CTokenSettingsDlg::Kind kind) {
  switch (kind) {
    case CTokenSettingsDlg::LINE_COMMENT:
      return LINE_COMMENT;
    case CTokenSettingsDlg::BLOCK_COMMENT:
      return BLOCK_COMMENT_ON;
    case CTokenSettingsDlg::STRING:
      return STRING_ON;
  }
  return LINE_COMMENT;
}

bool CLangGrammarPanel::EditTokenSettings(CTokenSettingsDlg::Kind kind) {
  QLineEdit* edit = FindFieldEdit(TokenField(kind));
  if (!edit || edit->isReadOnly()) return false;
  CTokenSettingsDlg dialog(kind, SplitTokens(edit->text().toStdString()), m_extras[kind], window());
  if (dialog.exec() != QDialog::Accepted) return false;
  m_extras[kind] = dialog.Extras();
  // A change the owner must see, as a typed one: it makes the language modified.
  emit WM_LANG_GRAMMAR_DLG_MSG(FIRST_EDIT_ID + static_cast<int>(m_fieldIndex.at(TokenField(kind))) - 1, edit);
  return true;
}

void CLangGrammarPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  CBkDraw::GetInstance().DrawBackground(painter, rect());
}

QLineEdit* CLangGrammarPanel::FindFieldEdit(const QString& label) const {
  const auto it = m_fieldIndex.find(label);
  return it == m_fieldIndex.end() ? nullptr : m_fields[it->second].control;
}

std::string CLangGrammarPanel::JoinTokens(const std::vector<std::string>& tokens) {
  std::string joined;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) joined.push_back(',');
    joined += DoubleCommas(tokens[i]);
  }
  return joined;
}

void CLangGrammarPanel::SetFieldText(const QString& label, const std::string& bytes) {
  QLineEdit* edit = FindFieldEdit(label);
  if (!edit) return;
  const QString text = QString::fromStdString(bytes);
  m_filled[label] = {text, bytes};
  edit->setText(text);
  edit->setCursorPosition(0);
}

void CLangGrammarPanel::FillFromEntry(const CLangGrammarEntry* entry) {
  if (!entry) return;
  SetFieldText(NAME, entry->name);

  std::vector<std::string> line, escapes, blockOn, blockOff, stringOn, stringOff, charOn, charOff;
  for (auto& extras : m_extras) extras.clear();
  if (const CLangGrammar* grammar = entry->grammar.get()) {
    for (int i = 0; i < grammar->LineCommentCount(); ++i) {
      line.push_back(grammar->LineCommentAt(i).content);
      m_extras[CTokenSettingsDlg::LINE_COMMENT].push_back({grammar->LineCommentAt(i).wholeWord});
    }
    for (int i = 0; i < grammar->EscapeCount(); ++i) escapes.push_back(grammar->EscapeAt(i));
    for (int i = 0; i < grammar->BlockCommentCount(); ++i) {
      const TokenPair& pair = grammar->BlockCommentAt(i);
      blockOn.push_back(pair.start);
      blockOff.push_back(pair.end);
      m_extras[CTokenSettingsDlg::BLOCK_COMMENT].push_back(
          {false, pair.nested, pair.startColumn == 0, pair.longBracket});
    }
    for (int i = 0; i < grammar->StringCount(); ++i) {
      stringOn.push_back(grammar->StringAt(i).start);
      stringOff.push_back(grammar->StringAt(i).end);
      m_extras[CTokenSettingsDlg::STRING].push_back({false, false, false, grammar->StringAt(i).longBracket});
    }
    for (int i = 0; i < grammar->SingleCharacterCount(); ++i) {
      charOn.push_back(grammar->SingleCharacterAt(i).start);
      charOff.push_back(grammar->SingleCharacterAt(i).end);
    }
  }
  SetFieldText(LINE_COMMENT, JoinTokens(line));
  SetFieldText(ESCAPE_STRING, JoinTokens(escapes));
  SetFieldText(BLOCK_COMMENT_ON, JoinTokens(blockOn));
  SetFieldText(BLOCK_COMMENT_OFF, JoinTokens(blockOff));
  SetFieldText(STRING_ON, JoinTokens(stringOn));
  SetFieldText(STRING_OFF, JoinTokens(stringOff));
  SetFieldText(CHARACTER_ON, JoinTokens(charOn));
  SetFieldText(CHARACTER_OFF, JoinTokens(charOff));
}

void CLangGrammarPanel::SetPanelState(int state) {
  if (state == m_state) return;
  m_state = state;
  for (FieldDesc& field : m_fields) {
    if (!field.control) continue;
    if (state & STATE_CLEARED) {
      field.control->clear();
      m_filled.erase(field.label);
      for (auto& extras : m_extras) extras.clear();
    }
    const bool readOnly = (state & STATE_READ_ONLY) != 0;
    field.control->setReadOnly(readOnly);
    // A field that cannot be typed into looks it: the window colour inside.
    QPalette look = palette();
    if (readOnly) look.setColor(QPalette::Base, look.color(QPalette::Window));
    field.control->setPalette(look);
  }
  if ((state & STATE_READ_ONLY) == 0) update();
}

void CLangGrammarPanel::CollectValues() {
  m_values.clear();
  for (const FieldDesc& field : m_fields) {
    if (!field.control) continue;
    const QString text = field.control->text();
    const auto filled = m_filled.find(field.label);
    m_values[field.label] =
        (filled != m_filled.end() && filled->second.first == text) ? filled->second.second : text.toStdString();
  }
}

std::string CLangGrammarPanel::CollectedValue(const QString& label) const {
  const auto it = m_values.find(label);
  return it == m_values.end() ? std::string() : it->second;
}

void CLangGrammarPanel::ShowMessage(bool show, const char* text) {
  if (!show) return;
  QMessageBox::warning(window(), QString::fromUtf8(product::kName), QString::fromUtf8(text), QMessageBox::Ok);
}

std::unique_ptr<CLangGrammarEntry> CLangGrammarPanel::BuildEntry(bool checkNameFirst, bool showMessages) {
  static constexpr const char* kEmptyName = "Language name can't be empty.";
  const std::string name = LeftTrimmed(CollectedValue(NAME));
  if (checkNameFirst && name.empty()) {
    ShowMessage(showMessages, kEmptyName);
    return nullptr;
  }
  auto entry = std::make_unique<CLangGrammarEntry>();
  entry->type = -1;
  entry->name = name;
  if (entry->name.empty()) {
    ShowMessage(showMessages, kEmptyName);
    return nullptr;
  }

  // A token's settings go with the token at its position, if it has any.
  const auto extrasAt = [this](CTokenSettingsDlg::Kind kind, std::size_t i) {
    return i < m_extras[kind].size() ? m_extras[kind][i] : TokenExtras{};
  };
  CLangGrammarBuilder builder(false);
  const std::vector<std::string> lineComments = SplitTokens(CollectedValue(LINE_COMMENT));
  for (std::size_t i = 0; i < lineComments.size(); ++i) {
    builder.AddLineComment(
        LineCommentToken{lineComments[i], -1, true, extrasAt(CTokenSettingsDlg::LINE_COMMENT, i).wholeWord});
  }
  for (const std::string& piece : SplitTokens(CollectedValue(ESCAPE_STRING))) builder.AddEscape(piece);

  struct PairKind {
    const char* on;
    const char* off;
    const char* message;
    int kind;  // of the settings; -1 for none
  };
  static constexpr PairKind kPairs[] = {
      {BLOCK_COMMENT_ON, BLOCK_COMMENT_OFF, "The token number of Block Comment On and Block Comment Off is not same.",
       CTokenSettingsDlg::BLOCK_COMMENT},
      {STRING_ON, STRING_OFF, "The token number of String On and String Off is not same.", CTokenSettingsDlg::STRING},
      {CHARACTER_ON, CHARACTER_OFF,
       "The token number of Single Character On and Single Character Off is not same.", -1},
  };
  for (const PairKind& kind : kPairs) {
    const std::vector<std::string> on = SplitTokens(CollectedValue(kind.on));
    const std::vector<std::string> off = SplitTokens(CollectedValue(kind.off));
    if (on.size() != off.size()) {
      ShowMessage(showMessages, kind.message);
      return nullptr;
    }
    for (std::size_t i = 0; i < on.size(); ++i) {
      if (kind.kind < 0) {
        builder.AddSingleCharacter(on[i], off[i]);
        continue;
      }
      const TokenExtras extras = extrasAt(static_cast<CTokenSettingsDlg::Kind>(kind.kind), i);
      TokenPair pair{on[i], off[i]};
      pair.longBracket = extras.longBracket;
      if (kind.kind == CTokenSettingsDlg::BLOCK_COMMENT) {
        pair.nested = extras.nested;
        pair.startColumn = extras.lineStart ? 0 : -1;
        builder.AddBlockComment(std::move(pair));
      } else {
        builder.AddString(std::move(pair));
      }
    }
  }
  entry->grammar = builder.TakeGrammar();
  return entry;
}
