#pragma once

#include <string>

#include "engine/line_counter.h"

// The built-in counters are final: their reading loops call their own
// operations directly.

// Type 101: ' starts a comment, double-quoted strings.
class CApostropheCommentCounter final : public CLineCounter {
 public:
  CApostropheCommentCounter(FileStatistics& record, int32_t mode);
  void ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) override;
  std::size_t ParseSpan(std::string_view line, std::size_t pos, std::size_t end, ParseState& state, LineScan& scan,
                        CLineLookahead* lookahead) override;
  std::size_t SpanLookahead() const override { return 2; }
  void CountLines(CStdioExFile& file) override;
};

// Types 201, 203, 204, 901: // and /* */ comments, "strings", 'c' literals.
class CSlashCommentCounter final : public CLineCounter {
 public:
  CSlashCommentCounter(FileStatistics& record, int32_t mode);
  void ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) override;
  std::size_t ParseSpan(std::string_view line, std::size_t pos, std::size_t end, ParseState& state, LineScan& scan,
                        CLineLookahead* lookahead) override;
  // A character literal: the apostrophe, a backslash, one byte and the
  // closing apostrophe, and the byte after it.
  std::size_t SpanLookahead() const override { return 5; }
  void CountLines(CStdioExFile& file) override;
};

// Types 801 (";") and 1201 ("#"): a line is a comment when it starts with the token.
class CLeadingTokenCounter final : public CLineCounter {
 public:
  CLeadingTokenCounter(FileStatistics& record, int32_t mode, std::string token);
  void ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) override;
  std::size_t ParseSpan(std::string_view line, std::size_t pos, std::size_t end, ParseState& state, LineScan& scan,
                        CLineLookahead* lookahead) override;
  std::size_t SpanLookahead() const override { return m_token.size() + 1; }
  void CountLines(CStdioExFile& file) override;

 private:
  std::string m_token;
};

// Type 2602: slash comments with one block-comment flag per file; always mode 255.
class CBlockFlagCounter final : public CLineCounter {
 public:
  explicit CBlockFlagCounter(FileStatistics& record);
  void CountFile() override;
  void CountLines(CStdioExFile& file) override;
  virtual void ParseLineBlockFlag(std::string_view line, bool& inBlockComment, bool& hasCode,
                                  bool& hasComment);
  // ParseLineBlockFlag over line[pos, end), as ParseSpan.
  std::size_t ParseSpanBlockFlag(std::string_view line, std::size_t pos, std::size_t end, bool& inBlockComment,
                                 LineScan& scan);

 private:
  void TallyBlank();
  void Tally(bool hasCode, bool hasComment);

  bool m_bInBlockComment = false;
};
