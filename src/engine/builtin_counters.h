#pragma once

#include <string>

#include "engine/line_counter.h"

// Type 101: ' starts a comment, double-quoted strings.
class CApostropheCommentCounter : public CLineCounter {
 public:
  CApostropheCommentCounter(FileStatistics& record, int32_t mode);
  void ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) override;
};

// Types 201, 203, 204, 901: // and /* */ comments, "strings", 'c' literals.
class CSlashCommentCounter : public CLineCounter {
 public:
  CSlashCommentCounter(FileStatistics& record, int32_t mode);
  void ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) override;
};

// Types 801 (";") and 1201 ("#"): a line is a comment when it starts with the token.
class CLeadingTokenCounter : public CLineCounter {
 public:
  CLeadingTokenCounter(FileStatistics& record, int32_t mode, std::string token);
  void ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) override;

 private:
  std::string m_token;
};

// Type 2602: slash comments with one block-comment flag per file; always mode 255.
class CBlockFlagCounter : public CLineCounter {
 public:
  explicit CBlockFlagCounter(FileStatistics& record);
  void CountFile() override;
  void CountLines(CStdioExFile& file) override;
  virtual void ParseLineBlockFlag(std::string_view line, bool& inBlockComment, bool& hasCode, bool& hasComment);

 private:
  bool m_bInBlockComment = false;
};
