// Reading and writing lang_grammar.xml.
#include <tinyxml.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "languages/data_files.h"
#include "languages/lang_grammar_registry.h"
#include "platform/c_number.h"
#include "platform/save_failures.h"
#include "platform/string_utils.h"
#include "platform/trace.h"

namespace {

std::string AttributeText(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return value ? std::string(value) : std::string();
}

// A new attribute of this format: true only when it says so, so that a file
// written without it reads as before.
bool FlagAttribute(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return value && CStringUtils::EqualsNoCase(value, "true");
}

TokenPair ReadPair(const TiXmlElement& e, bool blockComment) {
  TokenPair pair{AttributeText(e, "start"), AttributeText(e, "end")};
  pair.longBracket = FlagAttribute(e, "long_bracket");
  if (blockComment) {
    pair.nested = FlagAttribute(e, "nested");
    if (const char* column = e.Attribute("start_column")) pair.startColumn = brindle::ParseDecimalInt(column);
  }
  return pair;
}

// Every child element of `language` with the tag, in document order.
template <typename Visit>
void ForEachChild(const TiXmlElement& language, const char* tag, Visit visit) {
  for (const TiXmlElement* child = language.FirstChildElement(tag); child;
       child = child->NextSiblingElement(tag)) {
    visit(*child);
  }
}

// A new element of this format, which older loaders pass over. Attributes
// as for line comments: start_column 0 for the start of a line, and the
// flags only when "true" (case_sensitive only when "false").
ContentCheck ReadContentCheck(const TiXmlElement& e, std::string& error) {
  ContentCheck check;
  check.text = AttributeText(e, "text");
  if (const char* weight = e.Attribute("weight")) {
    // Whole numbers only: a weight that does not read as one is an error
    // rather than some other number.
    int32_t value = 0;
    const std::string_view text(weight);
    const char* first = text.data() + (text.substr(0, 1) == "+" ? 1 : 0);
    const auto [stop, status] = std::from_chars(first, text.data() + text.size(), value);
    if (status != std::errc() || stop != text.data() + text.size() || first == text.data() + text.size()) {
      error = "its weight '" + std::string(weight) + "' is not a whole number";
      return check;
    }
    check.weight = value;
  }
  if (const char* column = e.Attribute("start_column")) check.lineStart = brindle::ParseDecimalInt(column) == 0;
  check.lineEnd = FlagAttribute(e, "line_end");
  check.wholeWord = FlagAttribute(e, "whole_word");
  const char* caseText = e.Attribute("case_sensitive");
  check.caseSensitive = !(caseText && CStringUtils::EqualsNoCase(caseText, "false"));
  return check;
}

std::unique_ptr<CLangGrammarEntry> ReadLanguage(const TiXmlElement& language, std::string& error) {
  auto entry = std::make_unique<CLangGrammarEntry>();
  entry->name = AttributeText(language, "name");
  if (const char* type = language.Attribute("type")) entry->type = brindle::ParseDecimalInt(type);

  // Kind by kind, whatever the order of the children in the file.
  CLangGrammarBuilder builder(false);
  ForEachChild(language, "line_comment", [&](const TiXmlElement& e) {
    int32_t startColumn = -1;
    if (const char* column = e.Attribute("start_column")) startColumn = brindle::ParseDecimalInt(column);
    const char* caseText = e.Attribute("case_sensitive");
    const bool caseSensitive = !(caseText && CStringUtils::EqualsNoCase(caseText, "false"));
    builder.AddLineComment(LineCommentToken{AttributeText(e, "content"), startColumn, caseSensitive,
                                            FlagAttribute(e, "whole_word")});
  });
  ForEachChild(language, "escape",
               [&](const TiXmlElement& e) { builder.AddEscape(AttributeText(e, "content")); });
  ForEachChild(language, "block_comment",
               [&](const TiXmlElement& e) { builder.AddBlockComment(ReadPair(e, true)); });
  ForEachChild(language, "string", [&](const TiXmlElement& e) { builder.AddString(ReadPair(e, false)); });
  ForEachChild(language, "single_character", [&](const TiXmlElement& e) {
    builder.AddSingleCharacter(AttributeText(e, "start"), AttributeText(e, "end"));
  });
  entry->grammar = builder.TakeGrammar();

  std::vector<ContentCheck> checks;
  for (const TiXmlElement* e = language.FirstChildElement("content_check"); e && error.empty();
       e = e->NextSiblingElement("content_check")) {
    checks.push_back(ReadContentCheck(*e, error));
    if (!error.empty()) error = "content check '" + checks.back().text + "': " + error;
  }
  if (error.empty()) entry->contentChecks = CContentChecks::Build(std::move(checks), error);
  if (!error.empty()) error = "The language '" + entry->name + "' has a bad " + error;
  return entry;
}

TiXmlElement* AppendElement(TiXmlElement& parent, const char* tag) {
  return parent.LinkEndChild(new TiXmlElement(tag))->ToElement();
}

void AppendPair(TiXmlElement& parent, const char* tag, const TokenPair& pair) {
  TiXmlElement* element = AppendElement(parent, tag);
  element->SetAttribute("start", pair.start);
  element->SetAttribute("end", pair.end);
  if (pair.nested) element->SetAttribute("nested", "true");
  if (pair.startColumn != -1) element->SetAttribute("start_column", pair.startColumn);
  if (pair.longBracket) element->SetAttribute("long_bracket", "true");
}

void WriteLanguage(TiXmlElement& root, const CLangGrammarEntry& entry) {
  TiXmlElement* language = AppendElement(root, "lang_grammar");
  language->SetAttribute("name", entry.name);
  language->SetAttribute("type", entry.type);
  if (!entry.grammar) return;
  const CLangGrammar& grammar = *entry.grammar;
  for (int i = 0; i < grammar.LineCommentCount(); ++i) {
    const LineCommentToken& token = grammar.LineCommentAt(i);
    TiXmlElement* element = AppendElement(*language, "line_comment");
    element->SetAttribute("content", token.content);
    if (token.startColumn != -1) element->SetAttribute("start_column", token.startColumn);
    if (!token.caseSensitive) element->SetAttribute("case_sensitive", "false");
    if (token.wholeWord) element->SetAttribute("whole_word", "true");
  }
  for (int i = 0; i < grammar.EscapeCount(); ++i) {
    AppendElement(*language, "escape")->SetAttribute("content", grammar.EscapeAt(i));
  }
  for (int i = 0; i < grammar.BlockCommentCount(); ++i)
    AppendPair(*language, "block_comment", grammar.BlockCommentAt(i));
  for (int i = 0; i < grammar.StringCount(); ++i) AppendPair(*language, "string", grammar.StringAt(i));
  for (int i = 0; i < grammar.SingleCharacterCount(); ++i) {
    AppendPair(*language, "single_character", grammar.SingleCharacterAt(i));
  }
  if (!entry.contentChecks) return;
  for (const ContentCheck& check : entry.contentChecks->Checks()) {
    TiXmlElement* element = AppendElement(*language, "content_check");
    element->SetAttribute("text", check.text);
    element->SetAttribute("weight", check.weight);
    if (check.lineStart) element->SetAttribute("start_column", 0);
    if (check.lineEnd) element->SetAttribute("line_end", "true");
    if (check.wholeWord) element->SetAttribute("whole_word", "true");
    if (!check.caseSensitive) element->SetAttribute("case_sensitive", "false");
  }
}

// What the registry would hold is checked before any of it is built.
bool WithinLimits(const TiXmlElement& root, std::string& error) {
  std::size_t languages = 0;
  for (const TiXmlElement* language = root.FirstChildElement(); language; language = language->NextSiblingElement()) {
    if (++languages > kMaxLanguages) {
      error = "The file holds more than " + std::to_string(kMaxLanguages) + " languages";
      return false;
    }
    std::size_t tokens = 0;
    for (const TiXmlElement* token = language->FirstChildElement(); token; token = token->NextSiblingElement()) {
      if (++tokens > kMaxTokensPerLanguage) {
        error = "The language '" + AttributeText(*language, "name") + "' holds more than " +
                std::to_string(kMaxTokensPerLanguage) + " tokens";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool CLangGrammarRegistry::LoadGrammarFile(const std::string& path) {
  m_lastError.clear();
  m_loadFailed = false;
  TiXmlDocument document(path);
  if (!LoadDataDocument(document, path, m_lastError)) {
    m_loadFailed = true;
    brindle::Trace("Failed to load file %s. Error=%s.", path.c_str(), m_lastError.c_str());
    return false;
  }
  const TiXmlElement* root = document.FirstChildElement("lang_grammars");
  if (!root) return true;
  if (!WithinLimits(*root, m_lastError)) {
    m_loadFailed = true;
    brindle::Trace("Failed to load file %s. Error=%s.", path.c_str(), m_lastError.c_str());
    return false;
  }
  // Every language is read before any is registered: a file with a bad
  // content check is refused whole, as other malformed data is.
  std::vector<std::unique_ptr<CLangGrammarEntry>> read;
  for (const TiXmlElement* language = root->FirstChildElement(); language;
       language = language->NextSiblingElement()) {
    read.push_back(ReadLanguage(*language, m_lastError));
    if (!m_lastError.empty()) {
      m_loadFailed = true;
      brindle::Trace("Failed to load file %s. Error=%s.", path.c_str(), m_lastError.c_str());
      return false;
    }
  }
  for (auto& entry : read) AddGrammar(std::move(entry));
  return true;
}

bool CLangGrammarRegistry::SaveGrammarFile(const std::string& path) const {
  TiXmlDocument document(path);
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
  AddDataFileHeader(document);
  TiXmlElement* root = document.LinkEndChild(new TiXmlElement("lang_grammars"))->ToElement();
  for (const auto& [type, entry] : m_entries) WriteLanguage(*root, *entry);

  if (document.Error()) {
    brindle::Trace("Failed to Validation when save file %s. Error in %s: %s.", path.c_str(), document.Value(),
                   document.ErrorDesc());
  }
  std::string error;
  if (!SaveDataDocument(document, path, error)) {
    brindle::Trace("Failed to save file %s. Error in %s: %s.", path.c_str(), document.Value(), error.c_str());
    return brindle::NoteSave(path, false, 0, error);
  }
  return brindle::NoteSave(path, true, 0);
}
