#include "cli/cli_host.h"

#include <utility>

#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "filters/file_type_rules.h"

void LanguageTotals::Add(const FileStatistics& record) {
  ++files;
  lines += record.totalLines;
  code += record.codeLines;
  comment += record.commentLines;
  mixed += record.mixedLines;
  blank += record.blankLines;
}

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
  const int32_t type = m_nextRule ? m_nextRule->languageType : 0;
  // Files of one folder mostly share their language.
  if (m_lastLanguage < 0 || m_languages[static_cast<std::size_t>(m_lastLanguage)].type != type) {
    const auto [it, added] = m_languageIndex.try_emplace(type, static_cast<int>(m_languages.size()));
    if (added) {
      LanguageTotals language;
      language.type = type;
      if (m_nextRule) language.name = m_nextRule->languageName;
      m_languages.push_back(std::move(language));
    }
    m_lastLanguage = it->second;
  }
  m_languages[static_cast<std::size_t>(m_lastLanguage)].Add(*record);
  m_total.Add(*record);
  m_nextRule = nullptr;
  if (m_keepRecords) {
    m_records.push_back(std::move(record));
    m_recordLanguages.push_back(m_lastLanguage);
  } else {
    m_reaper.Drop(std::move(record));
  }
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
