#pragma once

#include <string>

#include "reports/report_text.h"

class CResultTable;
struct SummaryTotals;

// Where a report writer tells the user why it failed: a message box with the
// warning icon in the application, standard error in the command line.
class ReportMessageSink {
 public:
  virtual ~ReportMessageSink() = default;
  virtual void ShowWarning(const std::string& message) = 0;
};

// Base of the four report writers. Reads the table and the totals; owns neither.
class CReportExporter {
 public:
  CReportExporter(const CResultTable& table, const SummaryTotals& totals, ReportMessageSink& messages)
      : m_table(table), m_totals(totals), m_messages(messages) {}
  virtual ~CReportExporter() = default;
  CReportExporter(const CReportExporter&) = delete;
  CReportExporter& operator=(const CReportExporter&) = delete;

  // True when the whole report was written; false after telling the user why.
  virtual bool Export(const std::string& path) = 0;

  // Sends the next Export somewhere else than a file of its own, or lets a
  // stop keep the target as it was (see ReportDestination).
  void SetDestination(const ReportDestination& destination) { m_destination = destination; }

 protected:
  const CResultTable& m_table;
  const SummaryTotals& m_totals;
  ReportMessageSink& m_messages;
  ReportDestination m_destination;
};
