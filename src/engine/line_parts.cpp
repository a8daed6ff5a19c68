#include "engine/line_parts.h"

#include "engine/line_counter.h"
#include "platform/stdio_ex_file.h"

namespace {

bool IsWhite(unsigned char c) { return engine_detail::IsTrimmed(c); }
bool IsEquals(unsigned char c) { return c == '='; }

// Answers from the file ahead of the window, without reading it; the last
// run is remembered, since every position inside it may ask again.
class CFileLookahead final : public CLineLookahead {
 public:
  explicit CFileLookahead(CStdioExFile& file) : m_file(file) {}

  void SetWindow(std::size_t size, std::size_t lineOffset) {
    m_size = size;
    m_offset = lineOffset;
  }

  bool RunOfEquals(std::size_t at, std::size_t& length, int& next) override {
    const std::size_t start = m_offset + at;
    if (m_known && start >= m_runStart && start < m_runEnd) {
      length = m_runEnd - start;
      next = m_next;
      return true;
    }
    std::size_t more = 0;
    if (!m_file.PeekRun(0, IsEquals, more, next)) return false;
    // A run followed by nothing but white space ends the trimmed line.
    if (next >= 0 && IsWhite(static_cast<unsigned char>(next))) {
      std::size_t white = 0;
      int after = -1;
      if (!m_file.PeekRun(more + 1, IsWhite, white, after)) return false;
      if (after < 0) next = -1;
    }
    length = m_size - at + more;
    m_known = true;
    m_runStart = start;
    m_runEnd = start + length;
    m_next = next;
    return true;
  }

 private:
  CStdioExFile& m_file;
  std::size_t m_size = 0;
  std::size_t m_offset = 0;
  bool m_known = false;
  std::size_t m_runStart = 0;
  std::size_t m_runEnd = 0;
  int m_next = -1;
};

}  // namespace

bool ScanLongLine(CStdioExFile& file, std::size_t lookahead, CPartScanner& scanner) {
  bool ends = false;
  // Leading white space, however much of it.
  for (;;) {
    const std::string_view part = file.LinePart(ends);
    std::size_t i = 0;
    while (i < part.size() && IsWhite(static_cast<unsigned char>(part[i]))) ++i;
    if (i < part.size()) {
      if (i > 0) file.DropLinePart(i);
      break;
    }
    if (ends || file.Error() != 0) {
      file.EndLongLine();
      return false;
    }
    file.DropLinePart(part.size());
  }

  CFileLookahead ahead(file);
  std::size_t offset = 0;  // line position of the window's first byte
  std::size_t pos = 0;     // where the scan goes on, in the window
  for (;;) {
    const std::string_view part = file.LinePart(ends);
    if (file.Error() != 0) break;
    std::size_t n = part.size();
    bool last = ends;
    const auto white = [&](std::size_t i) { return IsWhite(static_cast<unsigned char>(part[i - 1])); };
    if (last) {
      while (n > pos && white(n)) --n;
    } else if (n > 0 && white(n)) {
      // White space up to the end of what is held: the line's last window
      // when only white space follows it.
      std::size_t length = 0;
      int next = -1;
      if (!file.PeekRun(0, IsWhite, length, next)) break;
      if (next < 0) {
        last = true;
        while (n > pos && white(n)) --n;
      }
    }
    const std::size_t end = last ? n : (n >= lookahead ? n - lookahead + 1 : 0);
    std::size_t next = pos;
    if (end > pos) {
      ahead.SetWindow(n, offset);
      next = scanner.ScanPart(part.substr(0, n), pos, end, last, last ? nullptr : &ahead);
    }
    if (next == CPartScanner::kDone || last) break;
    const std::size_t keep = next > 0 ? next - 1 : 0;
    const std::size_t dropped = file.DropLinePart(keep);
    offset += dropped;
    // The line ended inside a token that was passed over: nothing is left.
    if (dropped < keep || file.Error() != 0) break;
    pos = next - dropped;
  }
  file.EndLongLine();
  return true;
}
