#include "languages/ui/lang_grammar_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>

#include "dialog_test_support.h"

namespace {

using dialog_test::ExpectMessage;
using dialog_test::GrammarSpec;
using dialog_test::MakeEntry;
using dialog_test::NoModalExpected;
using Panel = CLangGrammarPanel;

QString Text(const Panel& panel, const char* label) { return panel.FindFieldEdit(label)->text(); }

void SetText(Panel& panel, const char* label, const QString& text) { panel.FindFieldEdit(label)->setText(text); }

std::vector<std::string> LineComments(const CLangGrammar& g) {
  std::vector<std::string> out;
  for (int i = 0; i < g.LineCommentCount(); ++i) out.push_back(g.LineCommentAt(i).content);
  return out;
}
std::vector<std::string> Escapes(const CLangGrammar& g) {
  std::vector<std::string> out;
  for (int i = 0; i < g.EscapeCount(); ++i) out.push_back(g.EscapeAt(i));
  return out;
}
using Pairs = std::vector<std::pair<std::string, std::string>>;
Pairs Blocks(const CLangGrammar& g) {
  Pairs out;
  for (int i = 0; i < g.BlockCommentCount(); ++i) out.emplace_back(g.BlockCommentAt(i).start, g.BlockCommentAt(i).end);
  return out;
}
Pairs Strings(const CLangGrammar& g) {
  Pairs out;
  for (int i = 0; i < g.StringCount(); ++i) out.emplace_back(g.StringAt(i).start, g.StringAt(i).end);
  return out;
}
Pairs Characters(const CLangGrammar& g) {
  Pairs out;
  for (int i = 0; i < g.SingleCharacterCount(); ++i)
    out.emplace_back(g.SingleCharacterAt(i).start, g.SingleCharacterAt(i).end);
  return out;
}

TEST(GrammarPanel, NineFieldsInTheirGridWithASeparatorAfterTheName) {
  Panel panel;
  const auto& fields = panel.Fields();
  ASSERT_EQ(fields.size(), 10u);
  const char* labels[] = {"Name:",      "",           "Line Comment:", "Escape String:", "Block Comment On:",
                          "Block Comment Off:", "String On:", "String Off:",   "Character On:",  "Character Off:"};
  const int spans[] = {2, 2, 2, 2, 1, 1, 1, 1, 1, 1};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].label, labels[i]);
    EXPECT_EQ(fields[i].span, spans[i]);
    EXPECT_EQ(fields[i].kind, i == 1 ? Panel::FieldDesc::SEPARATOR : Panel::FieldDesc::EDIT);
    EXPECT_EQ(fields[i].control == nullptr, i == 1);
  }
  EXPECT_EQ(panel.FindFieldEdit("Other:"), nullptr);
  EXPECT_EQ(panel.FindFieldEdit("Name:")->objectName(), "edit1700");
  EXPECT_EQ(panel.FindFieldEdit("Character Off:")->objectName(), "edit1708");
  EXPECT_NE(panel.findChild<QLabel*>("label1500"), nullptr);

  // The On and Off fields of a kind stand side by side; the spanning ones
  // run across both columns.
  panel.resize(480, panel.height());
  panel.show();
  const QRect name = panel.FindFieldEdit("Name:")->geometry();
  const QRect line = panel.FindFieldEdit("Line Comment:")->geometry();
  const QRect on = panel.FindFieldEdit("String On:")->geometry();
  const QRect off = panel.FindFieldEdit("String Off:")->geometry();
  EXPECT_EQ(on.top(), off.top());
  EXPECT_LT(on.right(), off.left());
  EXPECT_EQ(name.left(), line.left());
  EXPECT_EQ(name.right(), off.right());
  EXPECT_LT(name.bottom(), line.top());
  EXPECT_LT(line.bottom(), on.top());
}

TEST(GrammarPanel, FillJoinsTokensWithCommasAndDoublesTheirOwnCommas) {
  Panel panel;
  auto entry = MakeEntry({101, "C/C++", {"//", "#"}, {"\\"}, {{"/*", "*/"}, {"{", "}"}}, {{",", ","}}, {{"'", "'"}}});
  panel.FillFromEntry(entry.get());
  EXPECT_EQ(Text(panel, "Name:"), "C/C++");
  EXPECT_EQ(Text(panel, "Line Comment:"), "//,#");
  EXPECT_EQ(Text(panel, "Escape String:"), "\\");
  EXPECT_EQ(Text(panel, "Block Comment On:"), "/*,{");
  EXPECT_EQ(Text(panel, "Block Comment Off:"), "*/,}");
  EXPECT_EQ(Text(panel, "String On:"), ",,");
  EXPECT_EQ(Text(panel, "String Off:"), ",,");
  EXPECT_EQ(Text(panel, "Character On:"), "'");

  // Null changes nothing; an entry without a grammar empties the token fields.
  panel.FillFromEntry(nullptr);
  EXPECT_EQ(Text(panel, "Line Comment:"), "//,#");
  CLangGrammarEntry bare;
  bare.name = "Bare";
  panel.FillFromEntry(&bare);
  EXPECT_EQ(Text(panel, "Name:"), "Bare");
  EXPECT_EQ(Text(panel, "Line Comment:"), "");
}

TEST(GrammarPanel, FillingAndBuildingGiveTheSameTokens) {
  const GrammarSpec specs[] = {
      {10001, "Commas", {"//", "#"}, {"\\"}, {{"/*", "*/"}}, {{",", ","}, {"\"", "\""}}, {{"'", "'"}}},
      {10001, "Inner", {"a,b", "c"}, {",,"}, {{"<,", ",>"}}, {}, {}},
      {10001, "Empty", {}, {}, {}, {}, {}},
      {10001, "Many", {"--", "//", "rem "}, {"\\", "^"}, {{"(*", "*)"}, {"{", "}"}, {"/*", "*/"}}, {}, {{"'", "'"}}},
  };
  for (const GrammarSpec& spec : specs) {
    SCOPED_TRACE(spec.name);
    Panel panel;
    auto original = MakeEntry(spec);
    panel.FillFromEntry(original.get());
    panel.CollectValues();
    NoModalExpected guard;
    auto built = panel.BuildEntry(false, true);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->type, -1);
    EXPECT_EQ(built->name, spec.name);
    ASSERT_NE(built->grammar, nullptr);
    EXPECT_EQ(LineComments(*built->grammar), spec.lineComments);
    EXPECT_EQ(Escapes(*built->grammar), spec.escapes);
    EXPECT_EQ(Blocks(*built->grammar), Pairs(spec.blocks));
    EXPECT_EQ(Strings(*built->grammar), Pairs(spec.strings));
    EXPECT_EQ(Characters(*built->grammar), Pairs(spec.characters));
  }
}

TEST(GrammarPanel, RebuiltLineCommentsStartAnywhereAndKeepTheirCase) {
  CLangGrammarBuilder builder(false);
  builder.AddLineComment("REM", 0, false);
  CLangGrammarEntry entry;
  entry.type = 10001;
  entry.name = "Batch";
  entry.grammar = builder.TakeGrammar();
  Panel panel;
  panel.FillFromEntry(&entry);
  panel.CollectValues();
  auto built = panel.BuildEntry(false, false);
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(built->grammar->LineCommentCount(), 1);
  EXPECT_EQ(built->grammar->LineCommentAt(0).content, "REM");
  EXPECT_EQ(built->grammar->LineCommentAt(0).startColumn, -1);
  EXPECT_TRUE(built->grammar->LineCommentAt(0).caseSensitive);
}

TEST(GrammarPanel, BuildChecksTheNameAndThenEachPairOfFieldsInTurn) {
  struct Case {
    const char* what;
    QString name;
    QString blockOn, blockOff, stringOn, stringOff, charOn, charOff;
    QString message;  // empty: the build succeeds
    std::string storedName;
  };
  const QString blockMessage = "The token number of Block Comment On and Block Comment Off is not same.";
  const QString stringMessage = "The token number of String On and String Off is not same.";
  const QString charMessage = "The token number of Single Character On and Single Character Off is not same.";
  const Case cases[] = {
      {"leading blanks go, trailing stay", "  Pascal  ", "", "", "", "", "", "", "", "Pascal  "},
      {"blanks only", "   ", "", "", "", "", "", "", "Language name can't be empty.", ""},
      {"empty name", "", "/*", "*/", "", "", "", "", "Language name can't be empty.", ""},
      {"block counts differ, strings too", "X", "/*,{", "*/", "\"", "", "", "", blockMessage, ""},
      {"string counts differ", "X", "/*", "*/", "\",'", "\"", "", "", stringMessage, ""},
      {"character counts differ", "X", "", "", "", "", "'", "", charMessage, ""},
      {"empty On and Off fields pass", "X", "", "", "", "", "", "", "", "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget owner;
    auto* panel = new Panel(&owner);
    SetText(*panel, "Name:", c.name);
    SetText(*panel, "Block Comment On:", c.blockOn);
    SetText(*panel, "Block Comment Off:", c.blockOff);
    SetText(*panel, "String On:", c.stringOn);
    SetText(*panel, "String Off:", c.stringOff);
    SetText(*panel, "Character On:", c.charOn);
    SetText(*panel, "Character Off:", c.charOff);
    panel->CollectValues();
    if (c.message.isEmpty()) {
      NoModalExpected guard;
      auto built = panel->BuildEntry(false, true);
      ASSERT_NE(built, nullptr);
      EXPECT_EQ(built->name, c.storedName);
      continue;
    }
    auto message = ExpectMessage();
    EXPECT_EQ(panel->BuildEntry(false, true), nullptr);
    EXPECT_TRUE(message->seen);
    EXPECT_EQ(message->text, c.message);
    EXPECT_EQ(message->caption, "Tallyfox");
    EXPECT_EQ(message->buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    // Without the flag the same input fails silently.
    NoModalExpected guard;
    EXPECT_EQ(panel->BuildEntry(true, false), nullptr);
  }
}

TEST(GrammarPanel, UntouchedFieldsGiveBackTheirBytesEvenWhenNotUtf8) {
  Panel panel;
  auto entry = MakeEntry({10001, "Caf\xe9", {"\xa7"}, {}, {}, {}, {}});
  panel.FillFromEntry(entry.get());
  panel.CollectValues();
  auto built = panel.BuildEntry(false, false);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->name, "Caf\xe9");
  EXPECT_EQ(built->grammar->LineCommentAt(0).content, "\xa7");
  // An edited field is taken as typed.
  SetText(panel, "Name:", QStringLiteral("Caf\u00e9 2"));
  panel.CollectValues();
  EXPECT_EQ(panel.CollectedValue("Name:"), "Caf\xc3\xa9 2");
  EXPECT_EQ(panel.CollectedValue("Line Comment:"), "\xa7");
}

TEST(GrammarPanel, StateBitsClearAndLockTheBoxesOnlyWhenTheStateChanges) {
  Panel panel;
  std::vector<std::pair<int, QLineEdit*>> changes;
  QObject::connect(&panel, &Panel::WM_LANG_GRAMMAR_DLG_MSG,
                   [&](int id, QLineEdit* edit) { changes.emplace_back(id, edit); });
  SetText(panel, "Name:", "C");
  SetText(panel, "Character Off:", "'");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0], std::make_pair(1700, panel.FindFieldEdit("Name:")));
  EXPECT_EQ(changes[1], std::make_pair(1708, panel.FindFieldEdit("Character Off:")));

  panel.SetPanelState(2);
  EXPECT_EQ(Text(panel, "Name:"), "C");
  EXPECT_TRUE(panel.FindFieldEdit("Name:")->isReadOnly());
  // The same state again leaves the boxes alone.
  panel.FindFieldEdit("Name:")->setReadOnly(false);
  panel.SetPanelState(2);
  EXPECT_FALSE(panel.FindFieldEdit("Name:")->isReadOnly());

  panel.SetPanelState(3);
  EXPECT_EQ(Text(panel, "Name:"), "");
  EXPECT_TRUE(panel.FindFieldEdit("String Off:")->isReadOnly());
  SetText(panel, "String Off:", "x");
  panel.SetPanelState(1);
  EXPECT_EQ(Text(panel, "String Off:"), "");
  EXPECT_FALSE(panel.FindFieldEdit("String Off:")->isReadOnly());
  panel.SetPanelState(0);
  EXPECT_FALSE(panel.FindFieldEdit("Name:")->isReadOnly());
  EXPECT_EQ(panel.GetPanelState(), 0);
}

}  // namespace

namespace {

std::unique_ptr<CLangGrammarEntry> EntryWithSettings() {
  CLangGrammarBuilder builder;
  builder.AddLineComment(LineCommentToken{"rem", 0, false, true});
  builder.AddLineComment("::", -1, true);
  TokenPair nested{"/*", "*/"};
  nested.nested = true;
  builder.AddBlockComment(nested);
  TokenPair pod{"=pod", "=cut"};
  pod.startColumn = 0;
  builder.AddBlockComment(pod);
  TokenPair longComment{"--[[", "]]"};
  longComment.longBracket = true;
  builder.AddBlockComment(longComment);
  TokenPair longString{"[[", "]]"};
  longString.longBracket = true;
  builder.AddString(longString);
  builder.AddString("\"", "\"");
  auto entry = std::make_unique<CLangGrammarEntry>();
  entry->name = "Settings";
  entry->type = 10001;
  entry->grammar = builder.TakeGrammar();
  return entry;
}

TEST(GrammarPanel, TokenSettingsSurviveFillingAndBuilding) {
  Panel panel;
  const auto entry = EntryWithSettings();
  panel.FillFromEntry(entry.get());
  EXPECT_EQ(panel.Extras(CTokenSettingsDlg::LINE_COMMENT), (std::vector<TokenExtras>{{true}, {}}));
  panel.CollectValues();
  const auto built = panel.BuildEntry(false, false);
  ASSERT_NE(built, nullptr);
  const CLangGrammar& g = *built->grammar;
  EXPECT_TRUE(g.LineCommentAt(0).wholeWord);
  EXPECT_EQ(g.LineCommentAt(0).startColumn, -1);  // the panel still has no start column for line comments
  EXPECT_FALSE(g.LineCommentAt(1).wholeWord);
  EXPECT_TRUE(g.BlockCommentAt(0).nested);
  EXPECT_EQ(g.BlockCommentAt(0).startColumn, -1);
  EXPECT_EQ(g.BlockCommentAt(1).startColumn, 0);
  EXPECT_FALSE(g.BlockCommentAt(1).nested);
  EXPECT_TRUE(g.BlockCommentAt(2).longBracket);
  EXPECT_TRUE(g.StringAt(0).longBracket);
  EXPECT_FALSE(g.StringAt(1).longBracket);

  // Clearing the panel forgets them with the texts.
  panel.SetPanelState(Panel::STATE_CLEARED);
  EXPECT_TRUE(panel.Extras(CTokenSettingsDlg::BLOCK_COMMENT).empty());
}

TEST(GrammarPanel, TokenSettingsDialogEditsTheTokensTheBoxHoldsNow) {
  Panel panel;
  const auto entry = EntryWithSettings();
  panel.FillFromEntry(entry.get());
  // A token typed after filling starts without settings.
  SetText(panel, "Block Comment On:", "/*,=pod,--[[,(*");
  SetText(panel, "Block Comment Off:", "*/,=cut,]],*)");
  testing_support::DriveModal<CTokenSettingsDlg>([](CTokenSettingsDlg* dialog) {
    ASSERT_NE(dialog->Box(3, "Nested"), nullptr);
    EXPECT_TRUE(dialog->Box(0, "Nested")->isChecked());
    EXPECT_FALSE(dialog->Box(3, "Nested")->isChecked());
    EXPECT_EQ(dialog->Box(4, "Nested"), nullptr);
    dialog->Box(3, "Nested")->setChecked(true);
    dialog->Box(0, "Nested")->setChecked(false);
    dialog->accept();
  });
  EXPECT_TRUE(panel.EditTokenSettings(CTokenSettingsDlg::BLOCK_COMMENT));
  panel.CollectValues();
  const auto built = panel.BuildEntry(false, false);
  ASSERT_NE(built, nullptr);
  EXPECT_FALSE(built->grammar->BlockCommentAt(0).nested);
  EXPECT_EQ(built->grammar->BlockCommentAt(1).startColumn, 0);
  EXPECT_TRUE(built->grammar->BlockCommentAt(3).nested);

  // Cancel keeps them; a read-only panel does not open the dialog.
  testing_support::DriveModal<CTokenSettingsDlg>([](CTokenSettingsDlg* dialog) {
    dialog->Box(3, "Nested")->setChecked(false);
    dialog->reject();
  });
  EXPECT_FALSE(panel.EditTokenSettings(CTokenSettingsDlg::BLOCK_COMMENT));
  EXPECT_TRUE(panel.Extras(CTokenSettingsDlg::BLOCK_COMMENT)[3].nested);
  panel.SetPanelState(Panel::STATE_READ_ONLY);
  EXPECT_FALSE(panel.EditTokenSettings(CTokenSettingsDlg::BLOCK_COMMENT));
}

}  // namespace
