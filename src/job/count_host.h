#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/file_statistics.h"

class CFileTypeRule;

// Values of the count job's messages; the host interface below has one call
// per message, and front ends that forward calls as events use these ids.
constexpr int WM_COUNT_START = 1124;         // worker -> owner, first thing
constexpr int WM_COUNT_END = 1125;           // worker -> owner, last thing
constexpr int WM_COUNT_SEARCHED = 1126;      // worker -> progress, after the search phase
constexpr int WM_COUNT_PROGRESS = 1127;      // visitors -> progress (info), count visitor -> owner (record)
constexpr int WM_COUNT_QUERY_CANCEL = 1128;  // cancel poll -> progress
constexpr int WM_COUNT_FINISHED = 1129;      // worker -> owner, after the count phase

// How one folder of a job was walked, for hosts that report unreadable
// folders (the command-line counter).
struct FolderWalkResult {
  bool countPhase = false;   // false: the search phase
  std::string folder;        // as the job holds it
  int32_t result = 0;        // the walk's result, as EnumDirectoryIt gives it
  std::string failedFolder;  // when result > 0: the folder that could not be read
  std::string message;       // when result > 0 for a Git revision: what went wrong
};

// What a visitor reports to the progress display. It lives on the worker's
// stack for the duration of one call; the receiver only reads it.
struct ProgressInfo {
  std::string caption;  // new caption; always empty as sent by the job
  std::string status;   // empty: the display makes up its own text
  std::string path;     // the file being visited; empty in the first message
  int32_t index = 0;    // ordinal of the file in the count phase (1, 2, ...); 0 while searching
};

// The owner of a count job and its progress display, as the worker sees
// them. Every call is synchronous and made on the worker thread, in the
// order the messages are sent; the return value is the message's answer.
// An implementation that lives on another thread forwards each call there
// (or answers from state it mirrors) and returns only when it has the answer.
class CountHost {
 public:
  virtual ~CountHost() = default;

  // WM_COUNT_START: create the progress display. False when there is none;
  // the worker then treats every call meant for the display as unanswered
  // (progress answered 0, no cancel, range ignored).
  virtual bool OnCountStart() = 0;
  // WM_COUNT_PROGRESS to the progress display: non-zero goes on, 0 stops.
  virtual int ProgressToDialog(const ProgressInfo& info) = 0;
  // WM_COUNT_SEARCHED: the search phase found `found` files; the display's
  // range becomes 0 to found.
  virtual void Searched(int32_t found) = 0;
  // WM_COUNT_QUERY_CANCEL: true when the user has cancelled.
  virtual bool QueryCancel() = 0;
  // WM_COUNT_PROGRESS to the owner: one counted file; the host takes it.
  virtual void DeliverRecord(std::unique_ptr<FileStatistics> record) = 0;
  // Optional: the rule the record about to be delivered was counted with,
  // called just before its DeliverRecord. The rule lives as long as the job.
  virtual void RecordRule(const CFileTypeRule& /*rule*/) {}
  // Optional: a file the walk found but that has no counts (its record says
  // why); it takes the place of DeliverRecord and RecordRule for that file,
  // in the same order. Hosts that do not list such files drop them.
  virtual void FileNotCounted(std::unique_ptr<FileStatistics> /*record*/, const CFileTypeRule& /*rule*/) {}
  // Optional: one folder of the job has been walked in a phase; called after
  // its trace line, also when the walk stopped there.
  virtual void FolderWalked(const FolderWalkResult& /*walk*/) {}
  // WM_COUNT_FINISHED: the count phase is over. fileCount is always 0, which
  // means "as many as were delivered".
  virtual void CountFinished(int32_t fileCount) = 0;
  // WM_COUNT_END: the job is over; lastResult is the result of the last walk
  // (0, the errno of the last folder, or negative when cancelled while
  // counting; 0 when cancelled while searching). The display goes away.
  virtual void CountEnd(int32_t lastResult) = 0;
};
