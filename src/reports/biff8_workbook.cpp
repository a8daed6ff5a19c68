#include "reports/biff8_workbook.h"

#include "platform/string_utils.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>
#pragma GCC diagnostic pop

#include "reports/report_text.h"

namespace {

// Record identifiers.
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kCodePage = 0x0042;
constexpr uint16_t kWindow1 = 0x003D;
constexpr uint16_t kFont = 0x0031;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kStyle = 0x0293;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kExtSst = 0x00FF;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kColInfo = 0x007D;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kWindow2 = 0x023E;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kBlank = 0x0201;

// 15 style XFs come first; cell XF 15 is the default, 16 the bold header.
constexpr uint16_t kXfNormal = 15;
constexpr uint16_t kXfHeader = 16;

void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutDouble(std::string& out, double value) {
  uint64_t bits;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}
void SetU32(std::string& out, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutRecord(std::string& out, uint16_t id, std::string_view data) {
  PutU16(out, id);
  PutU16(out, static_cast<uint16_t>(data.size()));
  out.append(data);
}

std::string Bof(uint16_t type) {
  std::string d;
  PutU16(d, 0x0600);
  PutU16(d, type);
  PutU16(d, 0x0DBB);
  PutU16(d, 0x07CC);
  PutU32(d, 0);
  PutU32(d, 6);
  return d;
}

std::string Font(bool bold) {
  std::string d;
  PutU16(d, 200);                          // 10 pt
  PutU16(d, bold ? 0x0001 : 0x0000);       // flags
  PutU16(d, 0x7FFF);                       // automatic colour
  PutU16(d, bold ? 700 : 400);             // weight
  PutU16(d, 0);                            // escapement
  PutU8(d, 0);                             // underline
  PutU8(d, 2);                             // family: swiss
  PutU8(d, 0);                             // character set
  PutU8(d, 0);
  const std::string_view name = "Arial";
  PutU8(d, static_cast<uint8_t>(name.size()));
  PutU8(d, 0);                             // one byte per character
  d.append(name);
  return d;
}

std::string XfRecord(uint16_t font, uint16_t typeAndParent, uint8_t usedAttributes) {
  std::string d;
  PutU16(d, font);
  PutU16(d, 0);  // format "General"
  PutU16(d, typeAndParent);
  PutU8(d, 0x20);  // bottom aligned
  PutU8(d, 0);     // rotation
  PutU8(d, 0);     // indent
  PutU8(d, usedAttributes);
  PutU32(d, 0);
  PutU32(d, 0);
  PutU16(d, 0x20C0);
  return d;
}

void PutCellHead(std::string& out, uint16_t id, uint16_t length, uint32_t row, uint32_t column, uint16_t xf) {
  PutU16(out, id);
  PutU16(out, length);
  PutU16(out, static_cast<uint16_t>(row));
  PutU16(out, static_cast<uint16_t>(column));
  PutU16(out, xf);
}

bool IsCompressible(const std::u16string& text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
}

using brindle::DecodeUtf8;

void GsfInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { gsf_init(); });
}

GsfOutput* AsOutput(GsfOutfile* outfile) { return reinterpret_cast<GsfOutput*>(outfile); }

std::string GsfErrorText(const GError* error, const char* fallback) {
  return error && error->message ? std::string(error->message) : std::string(fallback);
}

}  // namespace

CBiff8Workbook::CBiff8Workbook() = default;

std::u16string CBiff8Workbook::DecodeText(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  while (i < bytes.size()) {
    uint32_t codePoint = 0;
    const int length = DecodeUtf8(p + i, bytes.size() - i, codePoint);
    if (length == 0) {
      out.push_back(static_cast<char16_t>(p[i]));  // Latin-1, so no byte is lost
      ++i;
      continue;
    }
    if (codePoint >= 0x10000) {
      codePoint -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(codePoint));
    }
    i += static_cast<std::size_t>(length);
  }
  return out;
}

int CBiff8Workbook::AddSheet(std::string_view name) {
  if (name.empty() || name.size() > kMaxSheetNameChars ||
      name.find_first_of(":\\/?*[]") != std::string_view::npos || name.front() == '\'' || name.back() == '\'' ||
      std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c < 0x20; })) {
    m_error = "Invalid worksheet name: " + std::string(name);
    return -1;
  }
  if (m_sheets.size() >= 0xFFFF) {
    m_error = "Too many worksheets";
    return -1;
  }
  Sheet sheet;
  sheet.name = std::string(name);
  m_sheets.push_back(std::move(sheet));
  return static_cast<int>(m_sheets.size() - 1);
}

bool CBiff8Workbook::NewRow(int sheet) {
  if (sheet < 0 || static_cast<std::size_t>(sheet) >= m_sheets.size()) {
    m_error = "No such worksheet";
    return false;
  }
  Sheet& s = m_sheets[static_cast<std::size_t>(sheet)];
  if (s.rows >= kMaxRows) {
    m_error = "A worksheet holds at most 65,536 rows";
    return false;
  }
  ++s.rows;
  s.nextColumn = 0;
  return true;
}

bool CBiff8Workbook::CheckCell(int sheet) {
  if (sheet < 0 || static_cast<std::size_t>(sheet) >= m_sheets.size()) {
    m_error = "No such worksheet";
    return false;
  }
  const Sheet& s = m_sheets[static_cast<std::size_t>(sheet)];
  if (s.rows == 0) {
    m_error = "A cell was added before the first row";
    return false;
  }
  if (s.nextColumn >= kMaxColumns) {
    m_error = "A worksheet holds at most 256 columns";
    return false;
  }
  return true;
}

uint16_t CBiff8Workbook::Xf(CellStyle style) const { return style == CellStyle::Header ? kXfHeader : kXfNormal; }

void CBiff8Workbook::NoteWidth(Sheet& sheet, std::size_t characters) {
  const uint32_t column = sheet.nextColumn;
  if (sheet.width.size() <= column) sheet.width.resize(column + 1, 0);
  sheet.width[column] = std::max(sheet.width[column], static_cast<uint32_t>(std::min<std::size_t>(characters, 0xFFFF)));
  ++sheet.nextColumn;
  sheet.columns = std::max(sheet.columns, sheet.nextColumn);
}

bool CBiff8Workbook::AddNumber(int sheet, double value, CellStyle style) {
  if (!CheckCell(sheet)) return false;
  Sheet& s = m_sheets[static_cast<std::size_t>(sheet)];
  PutCellHead(s.cells, kNumber, 14, s.rows - 1, s.nextColumn, Xf(style));
  PutDouble(s.cells, value);
  NoteWidth(s, 10);
  return true;
}

bool CBiff8Workbook::AddBlank(int sheet, CellStyle style) {
  if (!CheckCell(sheet)) return false;
  Sheet& s = m_sheets[static_cast<std::size_t>(sheet)];
  PutCellHead(s.cells, kBlank, 6, s.rows - 1, s.nextColumn, Xf(style));
  NoteWidth(s, 0);
  return true;
}

uint32_t CBiff8Workbook::Intern(std::u16string text) {
  const auto found = m_stringIndex.find(text);
  if (found != m_stringIndex.end()) return found->second;
  const auto index = static_cast<uint32_t>(m_strings.size());
  m_strings.push_back(text);
  m_stringIndex.emplace(std::move(text), index);
  return index;
}

bool CBiff8Workbook::AddText(int sheet, std::string_view bytes, CellStyle style) {
  if (bytes.empty()) return AddBlank(sheet, style);
  if (!CheckCell(sheet)) return false;
  std::u16string text = DecodeText(bytes);
  if (text.size() > kMaxCellChars) {
    m_error = "A worksheet cell holds at most 32,767 characters: " + std::string(bytes.substr(0, 64)) + "...";
    return false;
  }
  Sheet& s = m_sheets[static_cast<std::size_t>(sheet)];
  const std::size_t characters = text.size();
  const uint32_t index = Intern(std::move(text));
  PutCellHead(s.cells, kLabelSst, 10, s.rows - 1, s.nextColumn, Xf(style));
  PutU32(s.cells, index);
  ++m_stringCells;
  NoteWidth(s, characters);
  return true;
}

void CBiff8Workbook::AppendSharedStrings(std::string& out) const {
  // Bucket size for EXTSST: at most 128 buckets, at least 8 strings each.
  const auto unique = static_cast<uint32_t>(m_strings.size());
  const uint16_t perBucket = static_cast<uint16_t>(std::max<uint32_t>(8, (unique + 127) / 128));
  std::string extsst;
  PutU16(extsst, perBucket);

  std::string data;
  data.reserve(kMaxRecordData);
  uint16_t id = kSst;
  PutU32(data, m_stringCells);
  PutU32(data, unique);
  const auto endRecord = [&] {
    PutRecord(out, id, data);
    data.clear();
    id = kContinue;
  };

  for (uint32_t i = 0; i < unique; ++i) {
    const std::u16string& text = m_strings[i];
    const bool compressed = IsCompressible(text);
    const std::size_t unit = compressed ? 1 : 2;
    const uint8_t flags = compressed ? 0x00 : 0x01;
    // Length, flags and the first character stay in one record.
    if (data.size() + 3 + (text.empty() ? 0 : unit) > kMaxRecordData) endRecord();
    if (i % perBucket == 0) {
      PutU32(extsst, static_cast<uint32_t>(out.size() + 4 + data.size()));
      PutU16(extsst, static_cast<uint16_t>(4 + data.size()));
      PutU16(extsst, 0);
    }
    PutU16(data, static_cast<uint16_t>(text.size()));
    PutU8(data, flags);
    std::size_t next = 0;
    while (next < text.size()) {
      const std::size_t fit = (kMaxRecordData - data.size()) / unit;
      if (fit == 0) {
        // The rest continues in the next record, which repeats the flags.
        endRecord();
        PutU8(data, flags);
        continue;
      }
      const std::size_t take = std::min(fit, text.size() - next);
      for (std::size_t k = next; k < next + take; ++k) {
        if (compressed)
          PutU8(data, static_cast<uint8_t>(text[k]));
        else
          PutU16(data, static_cast<uint16_t>(text[k]));
      }
      next += take;
    }
  }
  endRecord();
  PutRecord(out, kExtSst, extsst);
}

void CBiff8Workbook::AppendGlobals(std::string& out, const std::vector<uint32_t>& sheetOffsets) const {
  PutRecord(out, kBof, Bof(0x0005));
  {
    std::string d;
    PutU16(d, 1200);  // strings are UTF-16
    PutRecord(out, kCodePage, d);
  }
  {
    std::string d;
    PutU16(d, 0x0168);  // position and size in twips
    PutU16(d, 0x001E);
    PutU16(d, 0x3A5C);
    PutU16(d, 0x2328);
    PutU16(d, 0x0038);  // scroll bars and sheet tabs shown
    PutU16(d, 0);       // active sheet
    PutU16(d, 0);       // first visible tab
    PutU16(d, 1);       // selected tabs
    PutU16(d, 0x0258);  // tab bar width ratio
    PutRecord(out, kWindow1, d);
  }
  // Fonts 0 to 3 and 5 (there is no font 4); font 5 is the bold header font.
  for (int i = 0; i < 4; ++i) PutRecord(out, kFont, Font(false));
  PutRecord(out, kFont, Font(true));
  PutRecord(out, kXf, XfRecord(0, 0xFFF5, 0x00));
  for (int i = 1; i < 15; ++i) PutRecord(out, kXf, XfRecord(i < 5 ? 1 : 0, 0xFFF5, 0xF4));
  PutRecord(out, kXf, XfRecord(0, 0x0001, 0x00));  // 15: default cell
  PutRecord(out, kXf, XfRecord(5, 0x0001, 0x08));  // 16: header cell, its own font
  {
    std::string d;
    PutU16(d, 0x8000);  // built-in style on XF 0
    PutU8(d, 0);        // "Normal"
    PutU8(d, 0xFF);
    PutRecord(out, kStyle, d);
  }
  for (std::size_t i = 0; i < m_sheets.size(); ++i) {
    std::string d;
    PutU32(d, sheetOffsets[i]);
    PutU8(d, 0);  // visible
    PutU8(d, 0);  // worksheet
    PutU8(d, static_cast<uint8_t>(m_sheets[i].name.size()));
    PutU8(d, 0);
    d.append(m_sheets[i].name);
    PutRecord(out, kBoundSheet, d);
  }
  AppendSharedStrings(out);
  PutRecord(out, kEof, {});
}

void CBiff8Workbook::AppendSheet(std::string& out, const Sheet& sheet, bool first) const {
  PutRecord(out, kBof, Bof(0x0010));
  for (std::size_t column = 0; column < sheet.width.size(); ++column) {
    const uint32_t characters = std::clamp<uint32_t>(sheet.width[column] + 2, 10, 80);
    std::string d;
    PutU16(d, static_cast<uint16_t>(column));
    PutU16(d, static_cast<uint16_t>(column));
    PutU16(d, static_cast<uint16_t>(characters * 256));
    PutU16(d, kXfNormal);
    PutU16(d, 0);
    PutU16(d, 0);
    PutRecord(out, kColInfo, d);
  }
  {
    std::string d;
    PutU32(d, 0);
    PutU32(d, sheet.rows);
    PutU16(d, 0);
    PutU16(d, static_cast<uint16_t>(sheet.columns));
    PutU16(d, 0);
    PutRecord(out, kDimensions, d);
  }
  out.append(sheet.cells);
  // The view settings follow the cell table.
  {
    std::string d;
    // Grid lines, headers, zeros, default grid colour, outline symbols;
    // the first sheet is the selected, shown one.
    PutU16(d, static_cast<uint16_t>(first ? 0x06B6 : 0x00B6));
    PutU16(d, 0);   // top row
    PutU16(d, 0);   // left column
    PutU32(d, 64);  // grid colour index
    PutU16(d, 0);
    PutU16(d, 0);
    PutU32(d, 0);
    PutRecord(out, kWindow2, d);
  }
  PutRecord(out, kEof, {});
}

std::string CBiff8Workbook::Serialize() const {
  // The globals hold the sheets' stream offsets; their size does not depend
  // on those values, so a first pass with zeros measures it.
  std::vector<uint32_t> offsets(m_sheets.size(), 0);
  std::string out;
  AppendGlobals(out, offsets);
  const std::size_t globalsSize = out.size();
  std::size_t reserve = globalsSize;
  for (const Sheet& sheet : m_sheets) reserve += sheet.cells.size() + 128 + sheet.width.size() * 16;
  out.reserve(reserve);
  for (std::size_t i = 0; i < m_sheets.size(); ++i) {
    offsets[i] = static_cast<uint32_t>(out.size());
    AppendSheet(out, m_sheets[i], i == 0);
  }
  // Patch the BOUNDSHEET offsets in place.
  std::size_t at = 0;
  std::size_t sheet = 0;
  while (at + 4 <= globalsSize && sheet < offsets.size()) {
    const auto id = static_cast<uint16_t>(static_cast<unsigned char>(out[at]) | (static_cast<unsigned char>(out[at + 1]) << 8));
    const auto length =
        static_cast<std::size_t>(static_cast<unsigned char>(out[at + 2]) | (static_cast<unsigned char>(out[at + 3]) << 8));
    if (id == kBoundSheet) SetU32(out, at + 4, offsets[sheet++]);
    at += 4 + length;
  }
  return out;
}

bool CBiff8Workbook::BuildCompoundFile(std::string& file, std::string& error) const {
  std::string stream = Serialize();
  // A stream under 4096 bytes would go to the container's mini-stream; zeros
  // after the last EOF keep it in ordinary sectors, which every reader takes.
  if (stream.size() < kMinStreamSize) stream.resize(kMinStreamSize, '\0');
  GsfInitOnce();

  // The container is built in memory and written with plain system calls,
  // so a failure carries the system's own description and the real name.
  GsfOutput* sink = gsf_output_memory_new();
  GsfOutfile* container = sink ? gsf_outfile_msole_new(sink) : nullptr;
  if (!container) {
    if (sink) g_object_unref(sink);
    error = "The compound file could not be started";
    return false;
  }
  bool ok = true;
  GsfOutput* workbook = gsf_outfile_new_child(container, "Workbook", FALSE);
  if (!workbook) {
    ok = false;
    error = GsfErrorText(gsf_output_error(AsOutput(container)), "The workbook stream could not be added");
  } else {
    if (!gsf_output_write(workbook, stream.size(), reinterpret_cast<const guint8*>(stream.data()))) {
      ok = false;
      error = GsfErrorText(gsf_output_error(workbook), "The workbook stream could not be written");
    }
    if (!gsf_output_close(workbook) && ok) {
      ok = false;
      error = GsfErrorText(gsf_output_error(workbook), "The workbook stream could not be written");
    }
    g_object_unref(workbook);
  }
  // Closing the container writes its directory into the sink.
  if (!gsf_output_close(AsOutput(container)) && ok) {
    ok = false;
    error = GsfErrorText(gsf_output_error(AsOutput(container)), "The compound file could not be finished");
  }
  if (!gsf_output_is_closed(sink)) gsf_output_close(sink);
  if (ok) {
    const gsf_off_t size = gsf_output_size(sink);
    const guint8* bytes = gsf_output_memory_get_bytes(reinterpret_cast<GsfOutputMemory*>(sink));
    if (size <= 0 || !bytes) {
      ok = false;
      error = "The compound file is empty";
    } else {
      file.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    }
  }
  g_object_unref(container);
  g_object_unref(sink);
  return ok;
}

bool CBiff8Workbook::Save(const std::string& path, std::string& error, const ReportDestination* destination) const {
  std::string bytes;
  if (!BuildCompoundFile(bytes, error)) {
    error = "Cannot write the workbook " + path + ": " + error;
    return false;
  }
  CReportTextFile file(path, destination);
  if (file.Open()) {
    file.Raw(bytes);
    if (file.Close()) return true;
  }
  error = file.ErrorMessage();
  return false;
}
