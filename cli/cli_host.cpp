#include "cli/cli_host.h"

#include <utility>

#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "filters/file_type_rules.h"

CCliCountHost::CCliCountHost(bool keepRecords, CProgressLine* line) : m_keepRecords(keepRecords), m_line(line) {}

void CCliCountHost::CheckInterrupt() {
  if (!m_interrupted && InterruptSignal() != 0) {
    m_interrupted = true;
    m_state.Cancel();
  }
}

void CCliCountHost::Draw() {
  if (m_line) m_line->Draw(m_state, m_counting);
}

bool CCliCountHost::OnCountStart() {
  m_state.SetCaption("Please Wait...");
  m_state.SetStatus("Start To Count...");
  m_state.TakeChanges();
  Draw();
  return true;
}

int CCliCountHost::ProgressToDialog(const ProgressInfo& info) {
  CheckInterrupt();
  const int answer = m_state.OnProgress(info);
  if (m_state.TakeChanges() != 0) Draw();
  return answer;
}

void CCliCountHost::Searched(int32_t found) {
  m_found = found;
  m_state.OnSearched(0, found);
  m_counting = true;
  m_state.TakeChanges();
  Draw();
}

bool CCliCountHost::QueryCancel() {
  CheckInterrupt();
  return m_state.OnQueryCancel();
}

void CCliCountHost::RecordRule(const CFileTypeRule& rule) { m_nextRule = &rule; }

void CCliCountHost::DeliverRecord(std::unique_ptr<FileStatistics> record) {
  if (!record) return;
  if (!m_excluded.empty() && m_nextRule && m_excluded.count(m_nextRule->languageType)) {
    m_nextRule = nullptr;
    m_reaper.Drop(std::move(record));
    return;
  }
  const int language = m_nextRule ? m_tally.Add(m_nextRule->languageType, m_nextRule->languageName, *record)
                                  : m_tally.Add(0, std::string(), *record);
  m_nextRule = nullptr;
  if (m_keepRecords) {
    m_records.push_back(std::move(record));
    m_recordLanguages.push_back(language);
  } else {
    m_reaper.Drop(std::move(record));
  }
}

void CCliCountHost::FileNotCounted(std::unique_ptr<FileStatistics> record, const CFileTypeRule& /*rule*/) {
  if (record->notCounted == NotCounted::NotText) {
    m_skippedFiles.push_back(std::move(record->path));
    return;
  }
  m_unreadFiles.emplace_back(std::move(record->path), record->notCountedReason);
}

void CCliCountHost::FolderWalked(const FolderWalkResult& walk) {
  if (walk.countPhase) m_countWalks.push_back(walk);
}

void CCliCountHost::CountFinished(int32_t /*fileCount*/) {}

void CCliCountHost::CountEnd(int32_t lastResult) {
  m_ended = true;
  m_lastResult = lastResult;
  // A cancel seen in the last answer counts even when no later call looked.
  CheckInterrupt();
  if (m_line) m_line->Clear();
}
