#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr int kBarWidth = 20;
constexpr int kDefaultColumns = 80;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters a terminal shows for `text`, taking a UTF-8 sequence as one.
int DisplayWidth(const std::string& text) {
  int width = 0;
  for (const char c : text) {
    if (!IsContinuationByte(c)) ++width;
  }
  return width;
}

// Control bytes could move the cursor or change the terminal's state.
std::string Printable(const std::string& text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return out;
}

// The first `width` characters of `text`.
std::string Head(const std::string& text, int width) {
  std::size_t end = 0;
  int taken = 0;
  while (end < text.size()) {
    if (!IsContinuationByte(text[end])) {
      if (taken == width) break;
      ++taken;
    }
    ++end;
  }
  return text.substr(0, end);
}

// The last `width` characters of `text`, led by "..." when cut.
std::string Tail(const std::string& text, int width) {
  if (width <= 0) return std::string();
  if (DisplayWidth(text) <= width) return text;
  if (width <= 3) return std::string(static_cast<std::size_t>(width), '.');
  int keep = width - 3;
  std::size_t start = text.size();
  while (start > 0 && keep > 0) {
    --start;
    if (!IsContinuationByte(text[start])) --keep;
  }
  return "..." + text.substr(start);
}

}  // namespace

CProgressLine::CProgressLine(int fd) : m_fd(fd) {}

CProgressLine::~CProgressLine() { Clear(); }

int CProgressLine::Columns() const {
  winsize size{};
  if (::ioctl(m_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

std::string CProgressLine::Compose(const ProgressDisplay& display, int32_t lower, int32_t upper, bool counting,
                                   int columns) {
  // One column stays free: writing the last one makes some terminals wrap.
  const int width = std::max(columns - 1, 1);
  std::string line = Printable(display.status);
  if (counting) {
    int filled = 0;
    if (upper > lower) {
      const int64_t done = std::clamp<int64_t>(static_cast<int64_t>(display.position) - lower, 0, upper - lower);
      filled = static_cast<int>(done * kBarWidth / (static_cast<int64_t>(upper) - lower));
    }
    line += " [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    line += "] ";
    line += display.percent;
  }
  if (DisplayWidth(line) > width) return Head(line, width);
  if (!display.path.empty()) {
    const int room = width - DisplayWidth(line) - 2;
    if (room > 3) line += "  " + Tail(Printable(display.path), room);
  }
  return line;
}

void CProgressLine::Draw(const CProgressState& state, bool counting) {
  const std::string line = Compose(state.Display(), state.Lower(), state.Upper(), counting, Columns());
  if (m_shown && line == m_last) return;
  m_last = line;
  // Back to the start of the line, the new text, then erase what is left of the old one.
  m_buffer.assign("\r");
  m_buffer += line;
  m_buffer += "\x1b[K";
  Write(m_buffer);
  m_shown = true;
}

void CProgressLine::Clear() {
  if (!m_shown) return;
  Write("\r\x1b[K");
  m_shown = false;
  m_last.clear();
}

void CProgressLine::Write(const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(m_fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // the display is a courtesy; a failing terminal does not stop the count
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}
