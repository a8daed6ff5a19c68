#pragma once

#include <cstdint>
#include <string_view>

#include "engine/file_statistics.h"

class CStdioExFile;

// Base of every counter: one counter counts one file into one record.
class CLineCounter {
 public:
  CLineCounter(FileStatistics& record, int32_t mode);
  virtual ~CLineCounter();
  CLineCounter(const CLineCounter&) = delete;
  CLineCounter& operator=(const CLineCounter&) = delete;

  // Opens the record's path and counts it with CountLines. A file that
  // cannot be opened is counted as empty; a read error keeps the counts
  // gathered so far. Both leave a trace line.
  virtual void CountFile();
  // `line` is trimmed and non-empty; sets both flags.
  virtual void ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment);
  virtual void AddLine(int lineClass);
  virtual void AddBlankInBlockComment();
  virtual void AddBlankInString();
  virtual void AddMixed();

  // The reading loop over an open reader (a file or a memory buffer); the
  // standard loop here, replaced by counters that have a loop of their own.
  virtual void CountLines(CStdioExFile& file);

  FileStatistics& Record() { return m_record; }
  int32_t Mode() const { return m_mode; }

 protected:
  // After a reading loop: the trace line of a read error, if one ended it.
  void ReportReadError(const CStdioExFile& file) const;

  FileStatistics& m_record;
  int32_t m_mode;
};

// Space, tab, carriage return, line feed, vertical tab and form feed removed
// at both ends.
std::string_view TrimLine(std::string_view line);
