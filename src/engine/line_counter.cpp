#include "engine/line_counter.h"

#include <cerrno>
#include <cstring>

#include "platform/file_utils.h"
#include "platform/stdio_ex_file.h"
#include "platform/trace.h"

CLineCounter::CLineCounter(FileStatistics& record, int32_t mode) : m_record(record), m_mode(mode) {}

CLineCounter::~CLineCounter() = default;

// Every line starts with AddLine(0); its class steps follow it.
void CLineCounter::NoteLineClass(int lineClass) {
  if (lineClass == 0 || m_lineClasses->empty()) {
    m_lineClasses->push_back(static_cast<uint8_t>(lineClass));
    return;
  }
  m_lineClasses->back() = static_cast<uint8_t>(m_lineClasses->back() | lineClass);
}

void CLineCounter::CountFile() { OpenAndCount(false); }

void CLineCounter::OpenAndCount(bool traceLineEnd) {
  CStdioExFile file(m_blockSize);
  file.SetLongLineParts(true);
  if (!file.Open(m_record.path)) {
    if (traceLineEnd) {
      brindle::Trace("Failed to Open file %s\n", m_record.path.c_str());
    } else {
      brindle::Trace("Failed to Open file %s", m_record.path.c_str());
    }
    MarkNotCounted(m_record, file.Error());
    return;
  }
  // Text or not is told from the first bytes, which the count then goes on
  // from: no second read of them.
  std::string_view head;
  if (!file.ReadHead(head, kTextCheckBytes)) {
    ReportReadError(file);
    MarkNotCounted(m_record, file.Error());
    return;
  }
  CountOpened(file, head);
}

void CLineCounter::CountOpened(CStdioExFile& file, std::string_view head) {
  // However the file was opened, no line of it is held whole.
  file.SetLongLineParts(true);
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  if (head.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    if (!file.StartUtf16(bytes[0] == 0xFE)) {
      MarkNotCounted(m_record, file.Error());
      file.Close();
      return;
    }
  } else if (std::memchr(head.data(), 0, head.size()) != nullptr) {
    file.Close();
    m_record.notCounted = NotCounted::NotText;
    return;
  }
  CountLines(file);
  // Part of a file is not its count: the lines after the error are unknown.
  if (file.Error() != 0) MarkNotCounted(m_record, file.Error());
  file.Close();
}

void MarkNotCounted(FileStatistics& record, int error) {
  record.totalLines = record.codeLines = record.commentLines = record.blankLines = record.mixedLines = 0;
  record.notCounted = NotCounted::Unreadable;
  record.notCountedReason = static_cast<int16_t>(error > 0 && error <= INT16_MAX ? error : EIO);
}

void CLineCounter::ParseLine(std::string_view, ParseState&, bool& hasCode, bool& hasComment) {
  hasCode = false;
  hasComment = false;
}

std::size_t CLineCounter::ParseSpan(std::string_view line, std::size_t pos, std::size_t end, ParseState& state,
                                    LineScan& scan, CLineLookahead*) {
  const std::string_view piece = TrimLine(line.substr(pos, end - pos));
  if (!piece.empty()) {
    bool hasCode = false;
    bool hasComment = false;
    ParseLine(piece, state, hasCode, hasComment);
    scan.hasCode = scan.hasCode || hasCode;
    scan.hasComment = scan.hasComment || hasComment;
  }
  return end;
}

void CLineCounter::CountLines(CStdioExFile& file) { StandardLoop(*this, file); }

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
