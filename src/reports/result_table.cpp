#include "reports/result_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "platform/c_number.h"
#include "platform/ini_file.h"
#include "platform/string_utils.h"

const std::vector<ResultColumn>& ResultColumns() {
  static const std::vector<ResultColumn> columns = {
      {"File Name", ColumnKind::Text, false, 40, ColumnAlignment::Left},
      {"Extension", ColumnKind::Text, false, 25, ColumnAlignment::Left},
      {"Lines", ColumnKind::Number, false, 20, ColumnAlignment::Right},
      {"Code", ColumnKind::Number, false, 15, ColumnAlignment::Right},
      {"Comment", ColumnKind::Number, false, 20, ColumnAlignment::Right},
      {"Mixed", ColumnKind::Number, false, 20, ColumnAlignment::Right},
      {"Blank", ColumnKind::Number, false, 20, ColumnAlignment::Right},
      {"Path", ColumnKind::Text, false, 300, ColumnAlignment::Left},
  };
  return columns;
}

const std::vector<ResultColumn>& ViewColumns() {
  static const std::vector<ResultColumn> columns = [] {
    std::vector<ResultColumn> all = ResultColumns();
    all.push_back({"Language", ColumnKind::Text, false, 40, ColumnAlignment::Left});
    return all;
  }();
  return columns;
}

namespace {

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A stored piece counts as a number when it has digits where the C library
// would read them; "abc" must not silently become column 0 or width 0.
bool ReadNumberPiece(std::string_view piece, int32_t& value) {
  std::size_t i = 0;
  while (i < piece.size() && IsCSpace(piece[i])) ++i;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) ++i;
  if (i >= piece.size() || piece[i] < '0' || piece[i] > '9') return false;
  value = brindle::ParseDecimalInt(piece);
  return true;
}

std::vector<std::string> SplitPieces(std::string_view value) {
  std::vector<std::string> pieces;
  CStringUtils::Split(value, ',', pieces, 0, 1);
  return pieces;
}

void AppendNumber(std::string& out, int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendPiece(std::string& out, int64_t value) {
  AppendNumber(out, value);
  out.push_back(',');
}

// Parses the text in place: the commas are removed first.
double NumberFromText(std::string& text) {
  std::erase(text, ',');
  const double value = brindle::ParseDecimalDouble(text);
  // A NaN would break the ordering the stable sort relies on.
  return std::isnan(value) ? 0.0 : value;
}

const FileStatistics& EmptyRecord() {
  static const FileStatistics empty;
  return empty;
}

}  // namespace

CResultTable::CResultTable(bool withLanguageColumn) : m_columns(withLanguageColumn ? &ViewColumns() : &ResultColumns()) {
  const auto& columns = *m_columns;
  m_arrows.assign(columns.size(), SortArrow::None);
  m_columnOrder.resize(columns.size());
  std::iota(m_columnOrder.begin(), m_columnOrder.end(), 0);
  SetBuiltInColumnWidths({});
}

CResultTable::~CResultTable() = default;

int CResultTable::AddRow(std::unique_ptr<FileStatistics> record) {
  if (!record) return -1;
  const int position = GetRowCount();
  if (m_observer) m_observer->RowsAboutToBeAppended(position, position);
  m_languages.Add(*record);
  m_rows.push_back(std::move(record));
  if (m_observer) m_observer->RowsAppended(position, position);
  return position;
}

int CResultTable::AddRows(std::vector<std::unique_ptr<FileStatistics>> records) {
  const auto added = std::count_if(records.begin(), records.end(), [](const auto& r) { return r != nullptr; });
  if (added == 0) return -1;
  const int first = GetRowCount();
  const int last = first + static_cast<int>(added) - 1;
  if (m_observer) m_observer->RowsAboutToBeAppended(first, last);
  for (auto& record : records) {
    if (!record) continue;
    m_languages.Add(*record);
    m_rows.push_back(std::move(record));
  }
  if (m_observer) m_observer->RowsAppended(first, last);
  return first;
}

std::vector<std::unique_ptr<FileStatistics>> CResultTable::TakeRows() {
  if (m_observer) m_observer->RowsAboutToBeCleared();
  std::vector<std::unique_ptr<FileStatistics>> rows;
  rows.swap(m_rows);
  m_languages.Clear();
  if (m_observer) m_observer->RowsCleared();
  return rows;
}

void CResultTable::ClearRows() {
  if (m_observer) m_observer->RowsAboutToBeCleared();
  m_rows.clear();
  m_languages.Clear();
  if (m_observer) m_observer->RowsCleared();
}

int CResultTable::GetColumnCount() const { return static_cast<int>(m_columns->size()); }

int CResultTable::GetReportColumnCount() const {
  return std::min(GetColumnCount(), static_cast<int>(ResultColumns().size()));
}

std::string CResultTable::GetColumnCaption(int column) const {
  return IsColumn(column) ? (*m_columns)[static_cast<std::size_t>(column)].caption : "";
}

ColumnKind CResultTable::GetColumnKind(int column) const {
  return IsColumn(column) ? (*m_columns)[static_cast<std::size_t>(column)].kind : ColumnKind::Text;
}

ColumnAlignment CResultTable::GetColumnAlignment(int column) const {
  return IsColumn(column) ? (*m_columns)[static_cast<std::size_t>(column)].alignment : ColumnAlignment::Left;
}

bool CResultTable::GetColumnDefaultDescending(int column) const {
  return IsColumn(column) && (*m_columns)[static_cast<std::size_t>(column)].defaultDescending;
}

int CResultTable::GetRowCount() const { return static_cast<int>(m_rows.size()); }

std::string CResultTable::GetCellText(int row, int column) const {
  std::string text;
  if (row >= 0 && row < GetRowCount() && IsColumn(column)) {
    AppendCellText(*m_rows[static_cast<std::size_t>(row)], column, text);
  }
  return text;
}

const FileStatistics& CResultTable::GetRowRecord(int row) const {
  if (row < 0 || row >= GetRowCount()) return EmptyRecord();
  return *m_rows[static_cast<std::size_t>(row)];
}

void CResultTable::SetObserver(CResultTableObserver* observer) { m_observer = observer; }

bool CResultTable::CountOf(const FileStatistics& record, int column, int32_t& count) {
  switch (column) {
    case 2: count = record.totalLines; return true;
    case 3: count = record.codeLines; return true;
    case 4: count = record.commentLines; return true;
    case 5: count = record.mixedLines; return true;
    case 6: count = record.blankLines; return true;
    default: return false;
  }
}

void CResultTable::AppendCellText(const FileStatistics& record, int column, std::string& out) {
  int32_t count = 0;
  if (CountOf(record, column, count)) {
    AppendNumber(out, count);
    return;
  }
  switch (column) {
    case 0: out += record.name(); break;
    case 1: out += record.extension(); break;
    case 7: out += record.folder(); break;
    case 8: out += record.language(); break;
    default: break;
  }
}

// --- Sorting ------------------------------------------------------------------

void ApplyHeaderClick(std::vector<int>& keys, uint64_t& descending, int column, bool ctrlHeld,
                      bool defaultDescending) {
  if (column < 0 || column >= 64) return;
  const uint64_t bit = uint64_t{1} << column;
  const auto key = std::find(keys.begin(), keys.end(), column);
  const bool isKey = key != keys.end();
  const bool wasDescending = (descending & bit) != 0;
  if (!ctrlHeld) {
    const bool down = isKey ? !wasDescending : defaultDescending;
    keys.assign(1, column);
    descending = down ? bit : 0;
    return;
  }
  const bool down = isKey ? !wasDescending : defaultDescending;
  if (isKey) keys.erase(key);
  keys.push_back(column);
  descending = down ? (descending | bit) : (descending & ~bit);
}

bool CResultTable::IsSortKey(int column) const {
  return std::find(m_sortKeys.begin(), m_sortKeys.end(), column) != m_sortKeys.end();
}

bool CResultTable::IsSortDescending(int column) const {
  return column >= 0 && column < 64 && ((m_descending >> column) & 1u) != 0;
}

void CResultTable::SetDescending(int column, bool descending) {
  if (column < 0 || column >= 64) return;
  const uint64_t bit = uint64_t{1} << column;
  m_descending = descending ? (m_descending | bit) : (m_descending & ~bit);
}

SortArrow CResultTable::GetHeaderArrow(int column) const {
  return IsColumn(column) ? m_arrows[static_cast<std::size_t>(column)] : SortArrow::None;
}

bool CResultTable::ClearArrows() {
  bool changed = false;
  for (auto& arrow : m_arrows) {
    changed = changed || arrow != SortArrow::None;
    arrow = SortArrow::None;
  }
  return changed;
}

double CResultTable::NumberSortValue(std::string_view cellText) {
  std::string text(cellText);
  return NumberFromText(text);
}

bool CResultTable::SortByHeaderClick(int column, bool ctrlHeld) {
  if (!IsColumn(column)) return false;
  const bool defaultDescending = GetColumnDefaultDescending(column);
  if (!ctrlHeld) ClearArrows();
  ApplyHeaderClick(m_sortKeys, m_descending, column, ctrlHeld, defaultDescending);
  SortRows();
  if (m_observer) m_observer->HeaderArrowsChanged();
  return true;
}

void CResultTable::SortRows() {
  if (m_observer) m_observer->RowsAboutToBeReordered();
  // order[i] is the row (by its position before the sort) now at position i;
  // the records move once, after the last pass.
  std::vector<int> order(m_rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::string scratch;
  for (auto key = m_sortKeys.rbegin(); key != m_sortKeys.rend(); ++key) {
    const bool descending = IsSortDescending(*key);
    SortPass(*key, descending, order, scratch);
    m_arrows[static_cast<std::size_t>(*key)] = descending ? SortArrow::Down : SortArrow::Up;
  }
  std::vector<std::unique_ptr<FileStatistics>> sorted;
  sorted.reserve(m_rows.size());
  for (const int row : order) sorted.push_back(std::move(m_rows[static_cast<std::size_t>(row)]));
  m_rows.swap(sorted);
  if (m_observer) m_observer->RowsReordered(order);
}

// One stable pass: each row's cell text is read once and turned into the
// value the comparisons use.
void CResultTable::SortPass(int column, bool descending, std::vector<int>& order, std::string& scratch) const {
  if (GetColumnKind(column) == ColumnKind::Number) {
    struct Entry {
      double value;
      int row;
    };
    std::vector<Entry> entries;
    entries.reserve(order.size());
    for (const int row : order) {
      const FileStatistics& record = *m_rows[static_cast<std::size_t>(row)];
      // A count's cell is the count itself; only other columns go through
      // their text.
      int32_t count = 0;
      if (CountOf(record, column, count)) {
        entries.push_back({static_cast<double>(count), row});
        continue;
      }
      scratch.clear();
      AppendCellText(record, column, scratch);
      entries.push_back({NumberFromText(scratch), row});
    }
    if (descending) {
      std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return b.value < a.value; });
    } else {
      std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value < b.value; });
    }
    for (std::size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].row;
    return;
  }

  // Text: every row's text, folded to lower case, goes into one buffer;
  // string_view compares bytes as unsigned values. Its first eight bytes,
  // big-endian and padded with zeros, decide most comparisons at once (no
  // text holds a NUL, so the padding sorts before any byte).
  struct Entry {
    uint64_t head;
    std::size_t offset;
    std::size_t length;
    int row;
  };
  std::vector<Entry> entries;
  entries.reserve(order.size());
  std::string& folded = scratch;
  folded.clear();
  for (const int row : order) {
    const std::size_t offset = folded.size();
    AppendCellText(*m_rows[static_cast<std::size_t>(row)], column, folded);
    uint64_t head = 0;
    for (std::size_t i = offset; i < folded.size(); ++i) {
      folded[i] = CStringUtils::FoldCase(folded[i]);
      if (i - offset < 8) head |= uint64_t{static_cast<unsigned char>(folded[i])} << (56 - 8 * (i - offset));
    }
    entries.push_back({head, offset, folded.size() - offset, row});
  }
  const char* base = folded.data();
  const auto less = [base](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    return std::string_view(base + a.offset, a.length) < std::string_view(base + b.offset, b.length);
  };
  if (descending) {
    std::stable_sort(entries.begin(), entries.end(), [&less](const Entry& a, const Entry& b) { return less(b, a); });
  } else {
    std::stable_sort(entries.begin(), entries.end(), less);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].row;
}

// --- Layout -------------------------------------------------------------------

int CResultTable::BuiltInColumnWidth(int captionPixelWidth, int extraWidth) {
  return std::max(kMinColumnWidth, std::max(0, captionPixelWidth) + extraWidth + kColumnWidthPadding);
}

void CResultTable::SetBuiltInColumnWidths(const std::vector<int>& captionPixelWidths) {
  const auto& columns = *m_columns;
  m_columnWidths.resize(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int caption = i < captionPixelWidths.size() ? captionPixelWidths[i] : 0;
    m_columnWidths[i] = BuiltInColumnWidth(caption, columns[i].extraWidth);
  }
}

int CResultTable::GetColumnWidth(int column) const {
  return IsColumn(column) ? m_columnWidths[static_cast<std::size_t>(column)] : 0;
}

void CResultTable::SetColumnWidth(int column, int width) {
  if (IsColumn(column) && width >= 0) m_columnWidths[static_cast<std::size_t>(column)] = width;
}

bool CResultTable::SetColumnOrder(const std::vector<int>& order) {
  const int count = GetColumnCount();
  if (static_cast<int>(order.size()) != count) return false;
  std::vector<bool> seen(order.size(), false);
  for (const int column : order) {
    if (!IsColumn(column) || seen[static_cast<std::size_t>(column)]) return false;
    seen[static_cast<std::size_t>(column)] = true;
  }
  m_columnOrder = order;
  return true;
}

std::string CResultTable::FormatColumnWidths() const {
  std::string value;
  for (const int width : m_columnWidths) AppendPiece(value, width);
  return value;
}

std::string CResultTable::FormatColumnOrder() const {
  std::string value;
  for (const int column : m_columnOrder) AppendPiece(value, column);
  return value;
}

std::string CResultTable::FormatSortState() const {
  std::string value;
  AppendPiece(value, static_cast<int32_t>(static_cast<uint32_t>(m_descending)));
  for (const int key : m_sortKeys) AppendPiece(value, key);
  return value;
}

void CResultTable::RestoreColumnWidths(std::string_view value) {
  const auto pieces = SplitPieces(value);
  const std::size_t count = std::min(pieces.size(), m_columnWidths.size());
  for (std::size_t i = 0; i < count; ++i) {
    int32_t width = 0;
    if (ReadNumberPiece(pieces[i], width) && width >= 0) m_columnWidths[i] = width;
  }
}

void CResultTable::RestoreColumnOrder(std::string_view value) {
  if (value.empty()) return;
  const auto pieces = SplitPieces(value);
  auto read = [&](std::size_t count, std::vector<int>& order) {
    if (pieces.size() < count) return false;
    order.clear();
    for (std::size_t i = 0; i < count; ++i) {
      int32_t column = 0;
      if (!ReadNumberPiece(pieces[i], column)) return false;
      order.push_back(column);
    }
    return true;
  };
  std::vector<int> order;
  if (read(static_cast<std::size_t>(GetColumnCount()), order) && SetColumnOrder(order)) return;
  // An order saved before the columns beyond the report's existed: those
  // columns follow it, in their own order.
  const int reportColumns = GetReportColumnCount();
  if (reportColumns == GetColumnCount() || !read(static_cast<std::size_t>(reportColumns), order)) return;
  for (int column = reportColumns; column < GetColumnCount(); ++column) order.push_back(column);
  SetColumnOrder(order);
}

void CResultTable::RestoreSortState(std::string_view value) {
  if (value.empty()) return;
  const auto pieces = SplitPieces(value);
  const bool arrowsChanged = ClearArrows();
  m_sortKeys.clear();
  // Sign-extended: a negative stored set also marks columns 32..63.
  const int32_t bits = brindle::ParseDecimalInt(pieces.front());
  m_descending = static_cast<uint64_t>(static_cast<int64_t>(bits));
  for (std::size_t i = 1; i < pieces.size() && !pieces[i].empty(); ++i) {
    int32_t key = 0;
    if (!ReadNumberPiece(pieces[i], key) || !IsColumn(key) || IsSortKey(key)) continue;
    if (static_cast<int>(m_sortKeys.size()) >= kMaxSortKeys) break;
    m_sortKeys.push_back(key);
  }
  if (arrowsChanged && m_observer) m_observer->HeaderArrowsChanged();
}

void CResultTable::RestoreLayout(const brindle::CIniDocument& profile) {
  RestoreColumnWidths(profile.GetValue(kWidthsSection, m_layoutEntry).value_or(""));
  RestoreColumnOrder(profile.GetValue(kOrderSection, m_layoutEntry).value_or(""));
  RestoreSortState(profile.GetValue(kSortSection, m_layoutEntry).value_or(""));
}

void CResultTable::SaveLayout(brindle::CIniDocument& profile) const {
  profile.SetValue(kWidthsSection, m_layoutEntry, FormatColumnWidths());
  profile.SetValue(kOrderSection, m_layoutEntry, FormatColumnOrder());
  profile.SetValue(kSortSection, m_layoutEntry, FormatSortState());
}
