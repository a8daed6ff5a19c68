#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct LineCommentToken {
  std::string content;
  int32_t startColumn = -1;  // 0: only at the first character of the trimmed line
  bool caseSensitive = true;  // false: ASCII letters compared without case
};

struct TokenPair {
  std::string start;
  std::string end;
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

// Builds a grammar token by token: compact single-token form until some kind
// gets a second token, list form from then on.
class CLangGrammarBuilder {
 public:
  explicit CLangGrammarBuilder(bool listForm = false);
  ~CLangGrammarBuilder();
  CLangGrammarBuilder(const CLangGrammarBuilder&) = delete;
  CLangGrammarBuilder& operator=(const CLangGrammarBuilder&) = delete;

  void AddLineComment(const std::string& content, int32_t startColumn, bool caseSensitive);
  void AddEscape(const std::string& content);
  void AddBlockComment(const std::string& start, const std::string& end);
  void AddString(const std::string& start, const std::string& end);
  void AddSingleCharacter(const std::string& start, const std::string& end);

  // Hands the grammar to the caller; the builder is empty afterwards.
  std::unique_ptr<CLangGrammar> TakeGrammar();
  // Whether the grammar under construction has reached the list form.
  bool IsListForm() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
