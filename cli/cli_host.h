#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/record_reaper.h"
#include "engine/file_statistics.h"
#include "job/count_host.h"
#include "job/progress_state.h"
#include "reports/language_totals.h"

class CProgressLine;

// The owner and the progress display of a count run by the command line, on
// the thread that runs the worker. It answers as the progress dialog does
// (CProgressState), draws the progress line when there is one, stops the
// count when a signal asked for it, adds every record to its language and,
// when asked to, keeps the records in walk order.
class CCliCountHost : public CountHost {
 public:
  // `line` may be null (no terminal, or --quiet).
  CCliCountHost(bool keepRecords, CProgressLine* line);

  // Files of these languages are counted but left out of every total and
  // record (--exclude-lang): they are not given to another language.
  void ExcludeLanguages(std::set<int32_t> types) { m_excluded = std::move(types); }

  bool OnCountStart() override;
  int ProgressToDialog(const ProgressInfo& info) override;
  void Searched(int32_t found) override;
  bool QueryCancel() override;
  void DeliverRecord(std::unique_ptr<FileStatistics> record) override;
  void RecordRule(const CFileTypeRule& rule) override;
  void FileNotCounted(std::unique_ptr<FileStatistics> record, const CFileTypeRule& rule) override;
  void FolderWalked(const FolderWalkResult& walk) override;
  void CountFinished(int32_t fileCount) override;
  void CountEnd(int32_t lastResult) override;

  // Languages in the order their first file was delivered.
  const std::vector<LanguageTotals>& Languages() const { return m_tally.Languages(); }
  const LanguageTotals& Total() const { return m_tally.Total(); }
  // The kept records in walk order, and for each the index of its language.
  std::vector<std::unique_ptr<FileStatistics>>& Records() { return m_records; }
  const std::vector<int>& RecordLanguages() const { return m_recordLanguages; }
  // The files that could not be read, in walk order: path and errno.
  const std::vector<std::pair<std::string, int>>& UnreadFiles() const { return m_unreadFiles; }
  // Files left out because they are not text, in count order.
  const std::vector<std::string>& SkippedFiles() const { return m_skippedFiles; }
  // The count phase's result for every folder it walked, in order.
  const std::vector<FolderWalkResult>& CountWalks() const { return m_countWalks; }

  bool Ended() const { return m_ended; }
  int32_t LastResult() const { return m_lastResult; }
  int32_t Found() const { return m_found; }
  // Whether a signal stopped the count.
  bool Interrupted() const { return m_interrupted; }
  // The count stopped without a signal: more files turned up in the count
  // phase than the search phase had found.
  bool StoppedEarly() const { return m_ended && m_lastResult < 0 && !m_interrupted; }

 private:
  void CheckInterrupt();
  void Draw();

  bool m_keepRecords;
  CProgressLine* m_line;
  CProgressState m_state;
  bool m_counting = false;
  bool m_ended = false;
  bool m_interrupted = false;
  int32_t m_lastResult = 0;
  int32_t m_found = 0;

  const CFileTypeRule* m_nextRule = nullptr;
  CLanguageTally m_tally;
  std::set<int32_t> m_excluded;
  std::vector<std::unique_ptr<FileStatistics>> m_records;
  std::vector<int> m_recordLanguages;
  std::vector<FolderWalkResult> m_countWalks;
  std::vector<std::pair<std::string, int>> m_unreadFiles;
  std::vector<std::string> m_skippedFiles;
  CRecordReaper m_reaper;  // last: records it still holds go before the rest
};
