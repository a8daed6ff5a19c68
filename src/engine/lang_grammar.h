#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct LineCommentToken {
  std::string content;
  int32_t startColumn = -1;   // 0: only at the first character of the trimmed line
  bool caseSensitive = true;  // false: ASCII letters compared without case
  // true: the token counts only when no letter, digit or underscore follows
  // it (REM but not remove.exe).
  bool wholeWord = false;
};

struct TokenPair {
  std::string start;
  std::string end;
  // Block comments only: the comment opens again inside itself and closes
  // when every opener is closed.
  bool nested = false;
  // Block comments only. 0: the start opens, and the end closes, only as the
  // first thing on the trimmed line (POD, =begin/=end). -1: anywhere.
  int32_t startColumn = -1;
  // Block comments and strings: any number of '=' may stand before the last
  // byte of the start, and the pair then closes only at its end with as many
  // '=' before its last byte (--[==[ ... ]==]). Needs both tokens at least
  // two bytes long.
  bool longBracket = false;

  // Whether the pair needs more than the exact start and end comparison.
  bool HasExtras() const { return nested || startColumn == 0 || longBracket; }
};

// How one language marks comments and literals. Positions and lengths are
// bytes of the line; every Match... compares in place and allocates nothing.
class CLangGrammar {
 public:
  virtual ~CLangGrammar() = default;

  virtual const LineCommentToken& LineCommentAt(int index) const = 0;
  virtual bool MatchLineComment(std::string_view line, std::size_t pos) const = 0;
  virtual int LineCommentCount() const = 0;
  virtual const std::string& EscapeAt(int index) const = 0;
  virtual int MatchEscape(std::string_view line, std::size_t pos) const = 0;
  virtual int EscapeCount() const = 0;
  virtual const TokenPair& BlockCommentAt(int index) const = 0;
  virtual int MatchBlockCommentStart(std::string_view line, std::size_t pos) const = 0;
  virtual bool MatchBlockCommentEnd(int index, std::string_view line, std::size_t pos) const = 0;
  virtual int BlockCommentCount() const = 0;
  virtual const TokenPair& StringAt(int index) const = 0;
  virtual int MatchStringStart(std::string_view line, std::size_t pos) const = 0;
  virtual bool MatchStringEnd(int index, std::string_view line, std::size_t pos) const = 0;
  virtual int StringCount() const = 0;
  virtual const TokenPair& SingleCharacterAt(int index) const = 0;
  virtual int MatchSingleCharacterStart(std::string_view line, std::size_t pos) const = 0;
  virtual bool MatchSingleCharacterEnd(int index, std::string_view line, std::size_t pos) const = 0;
  virtual int SingleCharacterCount() const = 0;
};

bool MatchTokenAt(std::string_view line, std::size_t pos, std::string_view token);
bool MatchTokenAtNoCase(std::string_view line, std::size_t pos, std::string_view token);

// At most one token of each kind. A slot is empty while its text (for a
// pair: its start) is empty; an empty slot counts 0 and never matches.
// Every ...At(index) returns the one slot and every Match...End uses the one
// pair, whatever the index.
class CSingleTokenGrammar final : public CLangGrammar {
 public:
  const LineCommentToken& LineCommentAt(int index) const override;
  bool MatchLineComment(std::string_view line, std::size_t pos) const override;
  int LineCommentCount() const override;
  const std::string& EscapeAt(int index) const override;
  int MatchEscape(std::string_view line, std::size_t pos) const override;
  int EscapeCount() const override;
  const TokenPair& BlockCommentAt(int index) const override;
  int MatchBlockCommentStart(std::string_view line, std::size_t pos) const override;
  bool MatchBlockCommentEnd(int index, std::string_view line, std::size_t pos) const override;
  int BlockCommentCount() const override;
  const TokenPair& StringAt(int index) const override;
  int MatchStringStart(std::string_view line, std::size_t pos) const override;
  bool MatchStringEnd(int index, std::string_view line, std::size_t pos) const override;
  int StringCount() const override;
  const TokenPair& SingleCharacterAt(int index) const override;
  int MatchSingleCharacterStart(std::string_view line, std::size_t pos) const override;
  bool MatchSingleCharacterEnd(int index, std::string_view line, std::size_t pos) const override;
  int SingleCharacterCount() const override;

  void SetLineComment(LineCommentToken token) { m_lineComment = std::move(token); }
  void SetEscape(std::string escape) { m_escape = std::move(escape); }
  void SetBlockComment(TokenPair pair) { m_blockComment = std::move(pair); }
  void SetString(TokenPair pair) { m_string = std::move(pair); }
  void SetSingleCharacter(TokenPair pair) { m_singleCharacter = std::move(pair); }

 private:
  LineCommentToken m_lineComment;
  std::string m_escape;
  TokenPair m_blockComment;
  TokenPair m_string;
  TokenPair m_singleCharacter;
};

// An ordered list that holds its first element in place and moves to a
// growable array only when a second one arrives; from then on every element,
// the first included, lives in the array.
template <typename T>
class CTokenList {
 public:
  int Count() const { return m_count; }
  // index must be in 0 .. Count() - 1.
  const T& At(int index) const { return m_count <= 1 ? m_first : m_array[static_cast<std::size_t>(index)]; }
  void Append(T value) {
    if (m_count == 0) {
      m_first = std::move(value);
    } else {
      if (m_count == 1) {
        m_array.reserve(4);
        m_array.push_back(std::move(m_first));
        m_first = T();
      }
      m_array.push_back(std::move(value));
    }
    ++m_count;
  }

 private:
  T m_first{};
  std::vector<T> m_array;
  int m_count = 0;
};

// Any number of tokens of each kind, in the order added. Empty tokens are
// kept and never match; an index outside a list gives an empty token from
// ...At and false from Match...End.
class CTokenListGrammar final : public CLangGrammar {
 public:
  const LineCommentToken& LineCommentAt(int index) const override;
  bool MatchLineComment(std::string_view line, std::size_t pos) const override;
  int LineCommentCount() const override;
  const std::string& EscapeAt(int index) const override;
  int MatchEscape(std::string_view line, std::size_t pos) const override;
  int EscapeCount() const override;
  const TokenPair& BlockCommentAt(int index) const override;
  int MatchBlockCommentStart(std::string_view line, std::size_t pos) const override;
  bool MatchBlockCommentEnd(int index, std::string_view line, std::size_t pos) const override;
  int BlockCommentCount() const override;
  const TokenPair& StringAt(int index) const override;
  int MatchStringStart(std::string_view line, std::size_t pos) const override;
  bool MatchStringEnd(int index, std::string_view line, std::size_t pos) const override;
  int StringCount() const override;
  const TokenPair& SingleCharacterAt(int index) const override;
  int MatchSingleCharacterStart(std::string_view line, std::size_t pos) const override;
  bool MatchSingleCharacterEnd(int index, std::string_view line, std::size_t pos) const override;
  int SingleCharacterCount() const override;

  void AddLineComment(LineCommentToken token) { m_lineComments.Append(std::move(token)); }
  void AddEscape(std::string escape) { m_escapes.Append(std::move(escape)); }
  void AddBlockComment(TokenPair pair) { m_blockComments.Append(std::move(pair)); }
  void AddString(TokenPair pair) { m_strings.Append(std::move(pair)); }
  void AddSingleCharacter(TokenPair pair) { m_singleCharacters.Append(std::move(pair)); }

 private:
  CTokenList<LineCommentToken> m_lineComments;
  CTokenList<std::string> m_escapes;
  CTokenList<TokenPair> m_blockComments;
  CTokenList<TokenPair> m_strings;
  CTokenList<TokenPair> m_singleCharacters;
};

// Builds a grammar token by token: compact single-token form until some kind
// gets a second token, list form from then on. Inputs are not checked.
class CLangGrammarBuilder {
 public:
  explicit CLangGrammarBuilder(bool listForm = false);
  ~CLangGrammarBuilder();
  CLangGrammarBuilder(const CLangGrammarBuilder&) = delete;
  CLangGrammarBuilder& operator=(const CLangGrammarBuilder&) = delete;

  void AddLineComment(const std::string& content, int32_t startColumn, bool caseSensitive);
  void AddLineComment(LineCommentToken token);
  void AddEscape(const std::string& content);
  void AddBlockComment(const std::string& start, const std::string& end);
  void AddBlockComment(TokenPair pair);
  void AddString(const std::string& start, const std::string& end);
  void AddString(TokenPair pair);
  void AddSingleCharacter(const std::string& start, const std::string& end);

  // Hands the grammar to the caller; the builder then starts a new, empty
  // grammar in the form it was constructed with.
  std::unique_ptr<CLangGrammar> TakeGrammar();
  // Whether the grammar under construction has reached the list form.
  bool IsListForm() const;

 private:
  void Reset();
  // Converts the compact grammar to the list form (once) and returns it.
  CTokenListGrammar& ToList();

  bool m_startAsList;
  std::unique_ptr<CSingleTokenGrammar> m_single;
  std::unique_ptr<CTokenListGrammar> m_list;
};
