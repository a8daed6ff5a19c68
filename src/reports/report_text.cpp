#include "reports/report_text.h"

#include "reports/summary.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <utility>

namespace report_text {

const char* const kGenericWriteError = "Error writing to file!";

std::string Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  char small[256];
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (length > 0 && static_cast<std::size_t>(length) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(length));
  } else if (length > 0) {
    out.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  return out;
}

std::array<TotalRow, 6> TotalRows(const SummaryTotals& totals) {
  const auto share = [&totals](int32_t part) {
    return FormatPercent(static_cast<uint32_t>(part), static_cast<uint32_t>(totals.lines));
  };
  return {{
      {"Total File Count:", totals.files, "100%"},
      {"Total Lines:", totals.lines, "100%"},
      {"Total Code:", totals.code, share(totals.code)},
      {"Total Comment:", totals.comment, share(totals.comment)},
      {"Total Mixed:", totals.mixed, share(totals.mixed)},
      {"Total Blank:", totals.blank, share(totals.blank)},
  }};
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at `p` (2 to 4), or the length of its
// longest valid prefix negated (so -1 for a lone bad byte): the whole
// maximal subpart is then replaced by one U+FFFD.
int Utf8Sequence(const unsigned char* p, std::size_t left, uint32_t& codePoint) {
  const unsigned char lead = p[0];
  int length;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= left) return -i;
    const unsigned char c = p[i];
    const unsigned char lo = i == 1 ? low : 0x80;
    const unsigned char hi = i == 1 ? high : 0xBF;
    if (c < lo || c > hi) return -i;
    codePoint = (codePoint << 6) | (c & 0x3F);
  }
  return length;
}

bool NeedsMarkupWork(unsigned char c) {
  return c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"';
}

}  // namespace

void AppendMarkupEscaped(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t plainStart = 0;
  std::size_t i = 0;
  auto flushPlain = [&](std::size_t end) {
    if (end > plainStart) out.append(text.data() + plainStart, end - plainStart);
  };
  while (i < n) {
    const unsigned char c = p[i];
    if (!NeedsMarkupWork(c)) {
      ++i;
      continue;
    }
    flushPlain(i);
    if (c < 0x80) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += kReplacement; break;  // controls XML 1.0 forbids
      }
      ++i;
    } else {
      uint32_t codePoint = 0;
      const int length = Utf8Sequence(p + i, n - i, codePoint);
      if (length < 0) {
        out += kReplacement;
        i += static_cast<std::size_t>(-length);
      } else {
        if (codePoint == 0xFFFE || codePoint == 0xFFFF)
          out += kReplacement;
        else
          out.append(text.data() + i, static_cast<std::size_t>(length));
        i += static_cast<std::size_t>(length);
      }
    }
    plainStart = i;
  }
  flushPlain(n);
}

std::string MarkupEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendMarkupEscaped(out, text);
  return out;
}

void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(field);
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace report_text

namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}

CReportTextFile::CReportTextFile(std::string path, const ReportDestination* destination)
    : m_path(std::move(path)) {
  if (destination) m_destination = *destination;
}

CReportTextFile::~CReportTextFile() = default;

void CReportTextFile::Fail(const char* what, int error) {
  if (m_error != 0) return;
  m_error = error != 0 ? error : EIO;
  m_message = std::string(what) + " " + m_path + ": " + std::strerror(m_error);
  m_file.Abort();
}

void CReportTextFile::FailFromReplacer() {
  using Failure = brindle::CFileReplacer::Failure;
  switch (m_file.GetFailure()) {
    case Failure::NotRegular:
    case Failure::ReadOnly:
    case Failure::Temporary: {
      if (m_error != 0) return;
      m_error = m_file.Error();
      std::string message = m_file.Describe(m_path);
      message[0] = 'C';  // a sentence of its own here
      m_message = std::move(message);
      return;
    }
    case Failure::Resolve: Fail("Cannot create the file", m_file.Error()); return;
    case Failure::Replace: Fail("Cannot replace the file", m_file.Error()); return;
    case Failure::Write:
    case Failure::None: Fail("Cannot write to the file", m_file.Error()); return;
  }
}

bool CReportTextFile::Open() {
  m_buffer.reserve(kFlushSize + 4096);
  if (m_destination.memory) {
    m_open = true;
    return true;
  }
  if (!m_file.Open(m_path)) {
    FailFromReplacer();
    return false;
  }
  m_open = true;
  return true;
}

bool CReportTextFile::Flush() {
  if (m_error != 0 || !m_open) {
    m_buffer.clear();
    return false;
  }
  if (m_destination.memory) {
    m_destination.memory->append(m_buffer);
  } else if (!m_file.Write(m_buffer)) {
    FailFromReplacer();
  }
  m_buffer.clear();
  return m_error == 0;
}
void CReportTextFile::Raw(std::string_view bytes) {
  if (m_error != 0) return;
  m_buffer.append(bytes);
  if (m_buffer.size() >= kFlushSize) Flush();
}

void CReportTextFile::Text(std::string_view text) {
  if (m_error != 0) return;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      m_buffer.append(text.substr(start));
      break;
    }
    m_buffer.append(text.substr(start, lf - start));
    m_buffer.append("\r\n");
    start = lf + 1;
  }
  if (m_buffer.size() >= kFlushSize) Flush();
}

void CReportTextFile::Format(const char* format, ...) {
  if (m_error != 0) return;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  if (m_scratch.size() < 4096) m_scratch.resize(4096);
  int length = std::vsnprintf(m_scratch.data(), m_scratch.size(), format, args);
  va_end(args);
  if (length >= 0 && static_cast<std::size_t>(length) >= m_scratch.size()) {
    m_scratch.resize(static_cast<std::size_t>(length) + 1);
    length = std::vsnprintf(m_scratch.data(), m_scratch.size(), format, again);
  }
  va_end(again);
  if (length < 0) {
    Fail("Cannot format text for the file", errno != 0 ? errno : EINVAL);
    return;
  }
  Text(std::string_view(m_scratch.data(), static_cast<std::size_t>(length)));
}

bool CReportTextFile::Close() {
  if (!m_open) {
    if (m_error == 0) Fail("Cannot write to the file", EBADF);
    return false;
  }
  Flush();
  m_open = false;
  if (m_error != 0 || m_destination.memory) return m_error == 0;
  if (m_destination.mayReplace && !m_destination.mayReplace()) {
    m_file.Abort();
    Fail("Stopped before writing", EINTR);
    return false;
  }
  if (!m_file.Commit()) FailFromReplacer();
  return m_error == 0;
}
