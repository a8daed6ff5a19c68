#include "engine/line_counter.h"

#include <cerrno>
#include <climits>

#include "platform/stdio_ex_file.h"
#include "platform/trace.h"

namespace {

// Counts are 32-bit; a file of more than INT32_MAX lines stops at the limit
// instead of wrapping to negative numbers.
inline void Bump(int32_t& count) {
  if (count != INT32_MAX) ++count;
}

inline bool IsTrimmed(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string_view TrimLine(std::string_view line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && IsTrimmed(static_cast<unsigned char>(line[begin]))) ++begin;
  while (end > begin && IsTrimmed(static_cast<unsigned char>(line[end - 1]))) --end;
  return line.substr(begin, end - begin);
}

CLineCounter::CLineCounter(FileStatistics& record, int32_t mode) : m_record(record), m_mode(mode) {}

CLineCounter::~CLineCounter() = default;

void CLineCounter::CountFile() {
  CStdioExFile file;
  if (!file.Open(m_record.path)) {
    brindle::Trace("Failed to Open file %s", m_record.path.c_str());
    return;
  }
  CountLines(file);
  file.Close();
}

void CLineCounter::ParseLine(std::string_view, ParseState&, bool& hasCode, bool& hasComment) {
  hasCode = false;
  hasComment = false;
}

void CLineCounter::AddLine(int lineClass) {
  if (lineClass == 0) {
    Bump(m_record.totalLines);
    return;
  }
  if (lineClass & LineClass::Code) Bump(m_record.codeLines);
  if (lineClass & LineClass::Comment) Bump(m_record.commentLines);
  if (lineClass & LineClass::Blank) Bump(m_record.blankLines);
  if (lineClass & LineClass::Mixed) Bump(m_record.mixedLines);
}

void CLineCounter::AddBlankInBlockComment() {
  AddLine((m_mode & StatisticsMode::BlankInBlockCommentAsComment) ? LineClass::Comment : LineClass::Blank);
}

void CLineCounter::AddBlankInString() {
  AddLine((m_mode & StatisticsMode::BlankInStringAsBlank) ? LineClass::Blank : LineClass::Code);
}

void CLineCounter::AddMixed() {
  int lineClass = LineClass::Mixed;
  if (m_mode & StatisticsMode::MixedAsCode) lineClass |= LineClass::Code;
  if (m_mode & StatisticsMode::MixedAsComment) lineClass |= LineClass::Comment;
  AddLine(lineClass);
}

void CLineCounter::CountLines(CStdioExFile& file) {
  ParseState state;
  const bool stringSpansLines = (m_mode & StatisticsMode::StringSpansLines) != 0;
  std::string_view line;
  while (file.ReadLine(line)) {
    AddLine(0);
    if (state.m_nMajorState == 1 && !stringSpansLines) state.m_nMajorState = 0;
    line = TrimLine(line);
    if (line.empty()) {
      if (state.m_nMajorState == 2) {
        AddBlankInBlockComment();
      } else if (state.m_nMajorState == 1) {
        AddBlankInString();
      } else {
        AddLine(LineClass::Blank);
      }
      continue;
    }
    bool hasCode = false;
    bool hasComment = false;
    ParseLine(line, state, hasCode, hasComment);
    if (hasCode && hasComment) {
      AddMixed();
    } else if (hasComment) {
      AddLine(LineClass::Comment);
    } else if (hasCode) {
      AddLine(LineClass::Code);
    }
  }
  ReportReadError(file);
}

void CLineCounter::ReportReadError(const CStdioExFile& file) const {
  if (file.Error() == 0) return;
  const std::string text = file.ErrorText();
  // Running out of memory (a line too long to hold) is not a file error.
  if (file.Error() == ENOMEM) {
    brindle::Trace("%s: %.512s\n", m_record.path.c_str(), text.c_str());
  } else {
    brindle::Trace("[CFileException]-%s: %.512s\n", m_record.path.c_str(), text.c_str());
  }
}
