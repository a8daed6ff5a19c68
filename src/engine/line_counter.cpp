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
  CStdioExFile file;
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
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  if (head.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    file.Close();
    CountUtf16(bytes[0] == 0xFE);
    return;
  }
  if (std::memchr(head.data(), 0, head.size()) != nullptr) {
    file.Close();
    m_record.notCounted = NotCounted::NotText;
    return;
  }
  CountLines(file);
  // Part of a file is not its count: the lines after the error are unknown.
  if (file.Error() != 0) MarkNotCounted(m_record, file.Error());
  file.Close();
}

void CLineCounter::CountUtf16(bool bigEndian) {
  std::string raw;
  int error = 0;
  if (!brindle::ReadWholeFile(m_record.path, raw, &error)) {
    MarkNotCounted(m_record, error);
    return;
  }
  std::string text;
  text.reserve(raw.size() + raw.size() / 2);
  const auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(raw[i]);
    const auto b = static_cast<unsigned char>(raw[i + 1]);
    return static_cast<uint32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  };
  const auto put = [&](uint32_t c) {
    if (c < 0x80) {
      text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      text.push_back(static_cast<char>(0xC0 | c >> 6));
      text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      text.push_back(static_cast<char>(0xE0 | c >> 12));
      text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xF0 | c >> 18));
      text.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  };
  // After the mark; a lone surrogate or an odd last byte becomes U+FFFD.
  std::size_t i = 2;
  for (; i + 1 < raw.size(); i += 2) {
    const uint32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < raw.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        put(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    put(c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
  }
  if (i < raw.size()) put(0xFFFD);
  CStdioExFile memory;
  memory.OpenMemory(text);
  CountLines(memory);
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
