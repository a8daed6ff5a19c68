#include "reports/html_exporter.h"

#include <cstdint>
#include <exception>

#include "engine/file_statistics.h"
#include "platform/product_info.h"
#include "reports/report_text.h"
#include "reports/result_table.h"
#include "reports/summary.h"

namespace {

constexpr const char* kTitle = "Statistics Result";
constexpr const char* kSummaryHeading = "Summary:";
constexpr const char* kFileCount = "Totally %d files";
constexpr const char* kDetailHeading = "Detailed:";
constexpr const char* kColour = "#%02X%02X%02X";

constexpr const char* kHead =
    "<HTML>\n\t<HEAD>\n\t\t<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"TEXT/HTML; CHARSET=UTF-8\" />\n\t\t<TITLE>%s - %s</TITLE>\n\t<style type=\"text/css\">\n\t\t.content-header {\n\t\t\tcolor: #000000;\n\t\t\tfont-size: 24pt;\n\t\t\tfont-weight: bold;\n\t\t}\n\t\t.detail-item { \n\t\t\tcolor: #000090;\n\t\t}\n\t\t.detail-header { \n\t\t\tfont-family: Helvetica;\n\t\t\tfont-size: 12pt;\n\t\t\tfont-weight: bold;\n\t\t\ttext-align: center;\n\t\t\tcolor: #000040;\n\t\t\tbackground-color: #A8B4D8;\n\t\t}\n\t\t.detail-total { \n\t\t\tfont-weight: bold;\n\t\t\tcolor: #002020;\n\t\t\tbackground-color: #90B498;\n\t\t}\n\t\t.summary-title {\n\t\t\tcolor: #900000;\n\t\t\tfont-size: 14pt;\n\t\t\tfont-weight: bold;\n\t\t}\n\t\t.summary-info {\n\t\t\tfont-size: 12pt;\n\t\t\tfont-weight: bold;\n\t\t}\n\t</style>\n\t</HEAD>\n\n";

// "Genrated" is the page's own spelling.
constexpr const char* kTitleBlock =
    "\t<BODY>\n\n\t\t<TABLE NOSAVE=\"\"  BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%%\">\n\t\t<TBODY><TR NOSAVE=\"\">\n\t\t\t<TD COLSPAN=\"2\" ROWSPAN=\"2\" NOSAVE=\"\" CLASS=\"content-header\"><B>%s</B></TD>\n\t\t\t<TD ALIGN=\"RIGHT\">Genrated by <b><i>%s v%s</i></b><BR><b>%s</b></TD>\n\t\t</TR></TBODY>\n\t\t</TABLE><HR/>\n\n";

constexpr const char* kSummaryHead =
    "<TABLE border=\"0\" WIDTH=\"100%%\">\n\t<TR><TD>\n\t\t<TABLE border=\"0\">\n\t\t\t<TR><TD class=\"summary-title\">%s&nbsp;&nbsp;</TD><TD class=\"summary-info\">%s</TD></TR>\n\t\t</TABLE>\n\t</TD></TR>\n\t<TR><TD>\n\t\t<TABLE BORDER=\"1\" CELLSPACING=\"0\" COLS=\"3\" WIDTH=\"100%%\">\n\t\t\t<TR CLASS=\"detail-header\">\n\t\t\t\t<TD WIDTH=\"20%%\">Type</TD>\n\t\t\t\t<TD WIDTH=\"10%%\">Count</TD>\n\t\t\t\t<TD WIDTH=\"70%%\">Percentage(%%)</TD>\n\t\t\t</TR>\n";

constexpr const char* kSummaryRow =
    "\t\t<TR CLASS=\"detail-total\">\n\t\t\t<TD>%s</TD>\n\t\t\t<TD ALIGN=\"RIGHT\">%d</TD>\n\t\t\t<TD ALIGN=\"RIGHT\">\t\t\n\t\t\t\t<TABLE border=\"0\" WIDTH=\"100%%\" CLASS=\"detail-total\">\n\t\t\t\t\t<TR>\n\t\t\t\t\t\t<TD WIDTH=80 ALIGN=\"RIGHT\">%s</TD>\n\t\t\t\t\t\t<TD ALIGN=\"LEFT\">\n\t\t\t\t\t\t\t<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"%s\"><TR BGCOLOR=\"%s\"><TD>&nbsp;</TD></TR>\n\t\t\t\t\t\t\t</TABLE>\n\t\t\t\t\t\t</TD>\n\t\t\t\t\t</TR>\n\t\t\t\t</TABLE>\n\t\t\t</TD>\n\t\t</TR>\n";

constexpr const char* kSummaryEnd = "\t\t</TABLE>\n\t</TD></TR>\n</TABLE>\n\n<BR/><HR/>\n\n";

constexpr const char* kDetailHead =
    "<TABLE border=\"0\" WIDTH=\"100%%\">\n\n\t<TR><TD>\n\t\t<TABLE border=\"0\" WIDTH=\"100%%\">\n\t\t\t<TR><TD class=\"summary-title\">%s</TD><TD class=\"summary-info\"></TD></TR></TABLE>\n\t</TD></TR>\n\t<TR><TD>\t\n\n\t<TABLE BORDER=\"0\" WIDTH=100%%>\n\t\t<TR><TD>\n\n\t\t<TABLE BORDER=\"1\" CELLPADDING=\"2\" CELLSPACING=\"0\" CLASS=\"detail-item\" WIDTH=\"100%%\">\n\t\t<TR CLASS=\"detail-header\">\n\t\t\t<TD ROWSPAN=\"2\">File Name</TD>\n\t\t\t<TD COLSPAN=\"5\">Lines</TD>\n\t\t\t<TD ROWSPAN=\"2\">Path</TD>\n\t\t</TR>\n\n\t\t<TR CLASS=\"detail-header\">\n\t\t\t<TD>Total</TD>\n\t\t\t<TD>Code</TD>\n\t\t\t<TD>Comment</TD>\n\t\t\t<TD>Mixed</TD>\n\t\t\t<TD>Blank</TD>\n\t\t</TR>\n";

constexpr const char* kDetailRow =
    "\t\t<TR>\n\t\t\t<TD>%s</TD>\n\t\t\t<TD>%d</TD>\n\t\t\t<TD>%d(%s)</TD>\n\t\t\t<TD>%d(%s)</TD>\n\t\t\t<TD>%d(%s)</TD>\n\t\t\t<TD>%d(%s)</TD>\n\t\t\t<TD>%s</TD>\n\t\t</TR>\n";

constexpr const char* kDetailTotal =
    "\t\t<TR CLASS=\"detail-total\">\n\t\t\t<TD>Total:&nbsp;</TD>\n\t\t\t<TD>%d</TD>\n\t\t\t<TD>%d(%s)</TD>\n\t\t\t<TD>%d(%s)</TD>\n\t\t\t<TD>%d(%s)</TD>\n\t\t\t<TD>%d(%s)</TD>\n\t\t\t<TD>&nbsp;</TD>\n\t\t</TR>\n";

constexpr const char* kDetailEnd = "\t\t</TABLE>\n\n\t\t</TD></TR>\n\t</TABLE>\n<BR/>\n</TABLE>\n\n";

constexpr const char* kFooter =
    "<HR/>\n<FONT SIZE=\"3\">Note 1: Mixed line means Code line with Comment.</FONT>\n<BR/><BR/><TABLE NOSAVE=\"\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" COLS=\"1\" WIDTH=\"100%%\">\n";

constexpr const char* kPageEnd = "</TABLE>\n\n\t</BODY>\n</HTML>\n";

struct BarColour {
  uint8_t red, green, blue;
};
// Bars of "Total Lines:", "Total Code:", "Total Comment:", "Total Mixed:", "Total Blank:".
constexpr BarColour kBarColours[5] = {{127, 0, 85}, {255, 128, 0}, {0, 128, 0}, {0, 128, 144}, {128, 255, 255}};

std::string Share(int32_t part, int32_t whole) {
  return FormatPercent(static_cast<uint32_t>(part), static_cast<uint32_t>(whole));
}

}  // namespace

bool CHtmlExporter::Export(const std::string& path) {
  using report_text::MarkupEscaped;
  using report_text::Printf;
  try {
    CReportTextFile file(path, &m_destination);
    if (!file.Open()) {
      m_messages.ShowWarning(file.ErrorMessage());
      return false;
    }

    const std::string title = MarkupEscaped(kTitle);
    const std::string version = MarkupEscaped(product::kVersion);
    file.Format(kHead, title.c_str(), version.c_str());
    file.Format(kTitleBlock, title.c_str(), MarkupEscaped(product::kName).c_str(), version.c_str(),
                MarkupEscaped(FormatNow()).c_str());
    file.Format(kSummaryHead, MarkupEscaped(kSummaryHeading).c_str(),
                MarkupEscaped(Printf(kFileCount, m_totals.files)).c_str());

    // The file count stands in the heading, so the summary starts at the lines.
    const auto totals = report_text::TotalRows(m_totals);
    for (std::size_t i = 1; i < totals.size(); ++i) {
      const BarColour& colour = kBarColours[i - 1];
      const std::string percent = MarkupEscaped(totals[i].percent);
      file.Format(kSummaryRow, totals[i].label, totals[i].count, percent.c_str(), percent.c_str(),
                  Printf(kColour, colour.red, colour.green, colour.blue).c_str());
    }
    file.Format(kSummaryEnd);

    file.Format(kDetailHead, MarkupEscaped(kDetailHeading).c_str());
    const int rows = m_table.GetRowCount();
    for (int row = 0; row < rows && !file.Failed(); ++row) {
      const FileStatistics& record = m_table.GetRowRecord(row);
      const int32_t whole = record.totalLines;
      file.Format(kDetailRow, MarkupEscaped(record.name()).c_str(), record.totalLines, record.codeLines,
                  Share(record.codeLines, whole).c_str(), record.commentLines, Share(record.commentLines, whole).c_str(),
                  record.mixedLines, Share(record.mixedLines, whole).c_str(), record.blankLines,
                  Share(record.blankLines, whole).c_str(), MarkupEscaped(record.folder()).c_str());
    }
    const int32_t lines = m_totals.lines;
    file.Format(kDetailTotal, lines, m_totals.code, Share(m_totals.code, lines).c_str(), m_totals.comment,
                Share(m_totals.comment, lines).c_str(), m_totals.mixed, Share(m_totals.mixed, lines).c_str(),
                m_totals.blank, Share(m_totals.blank, lines).c_str());
    file.Format(kDetailEnd);
    file.Format(kFooter);
    file.Format(kPageEnd);

    if (!file.Close()) {
      m_messages.ShowWarning(file.ErrorMessage());
      return false;
    }
    return true;
  } catch (const std::exception&) {
    m_messages.ShowWarning(report_text::kGenericWriteError);
    return false;
  }
}
