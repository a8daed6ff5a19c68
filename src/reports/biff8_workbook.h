#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ReportDestination;

// An Excel 97-2003 workbook (BIFF8 records in the "Workbook" stream of an
// OLE2 compound file), built in memory and written in one go. Cells are
// added row by row, left to right; text goes through the shared string
// table. Only what a report needs: numbers, texts, blanks, a bold header.
class CBiff8Workbook {
 public:
  static constexpr uint32_t kMaxRows = 65536;
  static constexpr uint32_t kMaxColumns = 256;
  static constexpr std::size_t kMaxCellChars = 32767;
  static constexpr std::size_t kMaxSheetNameChars = 31;
  static constexpr std::size_t kMaxRecordData = 8224;
  static constexpr std::size_t kMinStreamSize = 4096;

  enum class CellStyle { Normal, Header };

  CBiff8Workbook();

  // Adds a worksheet and returns its index; -1 (with LastError) for a name
  // that is empty, too long, or holds characters Excel refuses.
  int AddSheet(std::string_view name);
  // Starts the next row of a sheet. False when the sheet is full.
  bool NewRow(int sheet);
  // Cells of the current row, in column order. False (with LastError) past
  // the last column, before the first NewRow, or for a text too long.
  bool AddNumber(int sheet, double value, CellStyle style = CellStyle::Normal);
  // 8-bit text: UTF-8 where it is valid, each other byte taken as Latin-1.
  // An empty text becomes a blank cell.
  bool AddText(int sheet, std::string_view bytes, CellStyle style = CellStyle::Normal);
  bool AddBlank(int sheet, CellStyle style = CellStyle::Normal);

  const std::string& LastError() const { return m_error; }

  // The bytes of the "Workbook" stream.
  std::string Serialize() const;
  // The whole compound file (.xls) in memory.
  bool BuildCompoundFile(std::string& file, std::string& error) const;
  // Writes the compound file to `path` as a report file (CReportTextFile:
  // the previous file is replaced only when the new one is complete). On
  // failure `error` holds the description with the file name.
  bool Save(const std::string& path, std::string& error, const ReportDestination* destination = nullptr) const;

  // UTF-8 to UTF-16; bytes that do not form valid UTF-8 map to U+0000-U+00FF.
  static std::u16string DecodeText(std::string_view bytes);

 private:
  struct Sheet {
    std::string name;
    std::string cells;            // cell records, in row order
    uint32_t rows = 0;            // rows started
    uint32_t columns = 0;         // widest row
    uint32_t nextColumn = 0;      // in the current row
    std::vector<uint32_t> width;  // longest text per column, in characters
  };

  bool CheckCell(int sheet);
  uint16_t Xf(CellStyle style) const;
  void NoteWidth(Sheet& sheet, std::size_t characters);
  uint32_t Intern(std::u16string text);

  void AppendGlobals(std::string& out, const std::vector<uint32_t>& sheetOffsets) const;
  void AppendSharedStrings(std::string& out) const;
  void AppendSheet(std::string& out, const Sheet& sheet, bool first) const;

  std::vector<Sheet> m_sheets;
  std::vector<std::u16string> m_strings;
  std::unordered_map<std::u16string, uint32_t> m_stringIndex;
  uint32_t m_stringCells = 0;
  std::string m_error;
};
