#include "engine/lang_grammar.h"

#include <cstring>

namespace {

inline unsigned char Fold(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

inline bool Fits(std::string_view line, std::size_t pos, std::size_t length) {
  return length <= line.size() && pos <= line.size() - length;
}

inline bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

inline bool MatchComment(const LineCommentToken& token, std::string_view line, std::size_t pos) {
  if (token.startColumn == 0 && pos != 0) return false;
  const bool match = token.caseSensitive ? MatchTokenAt(line, pos, token.content)
                                         : MatchTokenAtNoCase(line, pos, token.content);
  if (!match || !token.wholeWord) return match;
  const std::size_t after = pos + token.content.size();
  return after == line.size() || !IsWordByte(static_cast<unsigned char>(line[after]));
}

// A pair's start at pos; a pair tied to the start of the line matches only
// there.
inline bool MatchStart(const TokenPair& pair, std::string_view line, std::size_t pos) {
  return MatchTokenAt(line, pos, pair.start) && (pair.startColumn != 0 || pos == 0);
}

inline bool MatchPairEnd(const TokenPair& pair, std::string_view line, std::size_t pos) {
  return MatchTokenAt(line, pos, pair.end) && (pair.startColumn != 0 || pos == 0);
}

template <typename List, typename Get>
int FirstMatch(const List& list, std::string_view line, std::size_t pos, Get text) {
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    if (MatchTokenAt(line, pos, text(list.At(i)))) return i;
  }
  return -1;
}

template <typename List>
int FirstPairMatch(const List& list, std::string_view line, std::size_t pos) {
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    if (MatchStart(list.At(i), line, pos)) return i;
  }
  return -1;
}

template <typename List>
bool MatchEnd(const List& list, int index, std::string_view line, std::size_t pos) {
  if (index < 0 || index >= list.Count()) return false;
  return MatchPairEnd(list.At(index), line, pos);
}

template <typename T, typename List>
const T& ItemAt(const List& list, int index) {
  static const T empty{};
  if (index < 0 || index >= list.Count()) return empty;
  return list.At(index);
}

const std::string& PairStart(const TokenPair& pair) { return pair.start; }

}  // namespace

bool MatchTokenAt(std::string_view line, std::size_t pos, std::string_view token) {
  if (token.empty() || !Fits(line, pos, token.size())) return false;
  return std::memcmp(line.data() + pos, token.data(), token.size()) == 0;
}

bool MatchTokenAtNoCase(std::string_view line, std::size_t pos, std::string_view token) {
  if (token.empty() || !Fits(line, pos, token.size())) return false;
  const auto* a = reinterpret_cast<const unsigned char*>(line.data() + pos);
  const auto* b = reinterpret_cast<const unsigned char*>(token.data());
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// ---- CSingleTokenGrammar

const LineCommentToken& CSingleTokenGrammar::LineCommentAt(int) const { return m_lineComment; }

bool CSingleTokenGrammar::MatchLineComment(std::string_view line, std::size_t pos) const {
  return MatchComment(m_lineComment, line, pos);
}

int CSingleTokenGrammar::LineCommentCount() const { return m_lineComment.content.empty() ? 0 : 1; }

const std::string& CSingleTokenGrammar::EscapeAt(int) const { return m_escape; }

int CSingleTokenGrammar::MatchEscape(std::string_view line, std::size_t pos) const {
  return MatchTokenAt(line, pos, m_escape) ? 0 : -1;
}

int CSingleTokenGrammar::EscapeCount() const { return m_escape.empty() ? 0 : 1; }

const TokenPair& CSingleTokenGrammar::BlockCommentAt(int) const { return m_blockComment; }

int CSingleTokenGrammar::MatchBlockCommentStart(std::string_view line, std::size_t pos) const {
  return MatchStart(m_blockComment, line, pos) ? 0 : -1;
}

bool CSingleTokenGrammar::MatchBlockCommentEnd(int, std::string_view line, std::size_t pos) const {
  return MatchPairEnd(m_blockComment, line, pos);
}

int CSingleTokenGrammar::BlockCommentCount() const { return m_blockComment.start.empty() ? 0 : 1; }

const TokenPair& CSingleTokenGrammar::StringAt(int) const { return m_string; }

int CSingleTokenGrammar::MatchStringStart(std::string_view line, std::size_t pos) const {
  return MatchTokenAt(line, pos, m_string.start) ? 0 : -1;
}

bool CSingleTokenGrammar::MatchStringEnd(int, std::string_view line, std::size_t pos) const {
  return MatchTokenAt(line, pos, m_string.end);
}

int CSingleTokenGrammar::StringCount() const { return m_string.start.empty() ? 0 : 1; }

const TokenPair& CSingleTokenGrammar::SingleCharacterAt(int) const { return m_singleCharacter; }

int CSingleTokenGrammar::MatchSingleCharacterStart(std::string_view line, std::size_t pos) const {
  return MatchTokenAt(line, pos, m_singleCharacter.start) ? 0 : -1;
}

bool CSingleTokenGrammar::MatchSingleCharacterEnd(int, std::string_view line, std::size_t pos) const {
  return MatchTokenAt(line, pos, m_singleCharacter.end);
}

int CSingleTokenGrammar::SingleCharacterCount() const { return m_singleCharacter.start.empty() ? 0 : 1; }

// ---- CTokenListGrammar

const LineCommentToken& CTokenListGrammar::LineCommentAt(int index) const {
  return ItemAt<LineCommentToken>(m_lineComments, index);
}

bool CTokenListGrammar::MatchLineComment(std::string_view line, std::size_t pos) const {
  const int count = m_lineComments.Count();
  for (int i = 0; i < count; ++i) {
    if (MatchComment(m_lineComments.At(i), line, pos)) return true;
  }
  return false;
}

int CTokenListGrammar::LineCommentCount() const { return m_lineComments.Count(); }

const std::string& CTokenListGrammar::EscapeAt(int index) const {
  return ItemAt<std::string>(m_escapes, index);
}

int CTokenListGrammar::MatchEscape(std::string_view line, std::size_t pos) const {
  return FirstMatch(m_escapes, line, pos, [](const std::string& s) -> const std::string& { return s; });
}

int CTokenListGrammar::EscapeCount() const { return m_escapes.Count(); }

const TokenPair& CTokenListGrammar::BlockCommentAt(int index) const {
  return ItemAt<TokenPair>(m_blockComments, index);
}

int CTokenListGrammar::MatchBlockCommentStart(std::string_view line, std::size_t pos) const {
  return FirstPairMatch(m_blockComments, line, pos);
}

bool CTokenListGrammar::MatchBlockCommentEnd(int index, std::string_view line, std::size_t pos) const {
  return MatchEnd(m_blockComments, index, line, pos);
}

int CTokenListGrammar::BlockCommentCount() const { return m_blockComments.Count(); }

const TokenPair& CTokenListGrammar::StringAt(int index) const { return ItemAt<TokenPair>(m_strings, index); }

int CTokenListGrammar::MatchStringStart(std::string_view line, std::size_t pos) const {
  return FirstMatch(m_strings, line, pos, PairStart);
}

bool CTokenListGrammar::MatchStringEnd(int index, std::string_view line, std::size_t pos) const {
  return MatchEnd(m_strings, index, line, pos);
}

int CTokenListGrammar::StringCount() const { return m_strings.Count(); }

const TokenPair& CTokenListGrammar::SingleCharacterAt(int index) const {
  return ItemAt<TokenPair>(m_singleCharacters, index);
}

int CTokenListGrammar::MatchSingleCharacterStart(std::string_view line, std::size_t pos) const {
  return FirstMatch(m_singleCharacters, line, pos, PairStart);
}

bool CTokenListGrammar::MatchSingleCharacterEnd(int index, std::string_view line, std::size_t pos) const {
  return MatchEnd(m_singleCharacters, index, line, pos);
}

int CTokenListGrammar::SingleCharacterCount() const { return m_singleCharacters.Count(); }

// ---- CLangGrammarBuilder

CLangGrammarBuilder::CLangGrammarBuilder(bool listForm) : m_startAsList(listForm) { Reset(); }

CLangGrammarBuilder::~CLangGrammarBuilder() = default;

void CLangGrammarBuilder::Reset() {
  m_single.reset();
  m_list.reset();
  if (m_startAsList) {
    m_list = std::make_unique<CTokenListGrammar>();
  } else {
    m_single = std::make_unique<CSingleTokenGrammar>();
  }
}

bool CLangGrammarBuilder::IsListForm() const { return m_list != nullptr; }

CTokenListGrammar& CLangGrammarBuilder::ToList() {
  if (m_list) return *m_list;
  auto list = std::make_unique<CTokenListGrammar>();
  const CSingleTokenGrammar& single = *m_single;
  if (single.LineCommentCount() > 0) list->AddLineComment(single.LineCommentAt(0));
  if (single.EscapeCount() > 0) list->AddEscape(single.EscapeAt(0));
  if (single.BlockCommentCount() > 0) list->AddBlockComment(single.BlockCommentAt(0));
  if (single.StringCount() > 0) list->AddString(single.StringAt(0));
  if (single.SingleCharacterCount() > 0) list->AddSingleCharacter(single.SingleCharacterAt(0));
  m_single.reset();
  m_list = std::move(list);
  return *m_list;
}

void CLangGrammarBuilder::AddLineComment(const std::string& content, int32_t startColumn,
                                         bool caseSensitive) {
  AddLineComment(LineCommentToken{content, startColumn, caseSensitive});
}

void CLangGrammarBuilder::AddLineComment(LineCommentToken token) {
  if (m_single && m_single->LineCommentCount() == 0) {
    m_single->SetLineComment(std::move(token));
    return;
  }
  ToList().AddLineComment(std::move(token));
}

void CLangGrammarBuilder::AddEscape(const std::string& content) {
  if (m_single && m_single->EscapeCount() == 0) {
    m_single->SetEscape(content);
    return;
  }
  ToList().AddEscape(content);
}

void CLangGrammarBuilder::AddBlockComment(const std::string& start, const std::string& end) {
  AddBlockComment(TokenPair{start, end});
}

void CLangGrammarBuilder::AddBlockComment(TokenPair pair) {
  if (m_single && m_single->BlockCommentCount() == 0) {
    m_single->SetBlockComment(std::move(pair));
    return;
  }
  ToList().AddBlockComment(std::move(pair));
}

void CLangGrammarBuilder::AddString(const std::string& start, const std::string& end) {
  AddString(TokenPair{start, end});
}

void CLangGrammarBuilder::AddString(TokenPair pair) {
  if (m_single && m_single->StringCount() == 0) {
    m_single->SetString(std::move(pair));
    return;
  }
  ToList().AddString(std::move(pair));
}

void CLangGrammarBuilder::AddSingleCharacter(const std::string& start, const std::string& end) {
  if (m_single && m_single->SingleCharacterCount() == 0) {
    m_single->SetSingleCharacter(TokenPair{start, end});
    return;
  }
  ToList().AddSingleCharacter(TokenPair{start, end});
}

std::unique_ptr<CLangGrammar> CLangGrammarBuilder::TakeGrammar() {
  std::unique_ptr<CLangGrammar> grammar;
  if (m_list) {
    grammar = std::move(m_list);
  } else {
    grammar = std::move(m_single);
  }
  Reset();
  return grammar;
}
