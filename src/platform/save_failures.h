#pragma once

#include <string>
#include <vector>

namespace brindle {

// Settings and data files that could not be saved during this run. Every
// save of the user's settings notes its failure here; the application tells
// the user once, at the end of the run, instead of losing them silently.
struct SaveFailure {
  std::string path;
  std::string reason;
};

// Notes a failed save. A file that fails again keeps one entry, with the
// latest reason; a later successful save of it removes the entry.
void NoteSaveFailure(const std::string& path, const std::string& reason);
void NoteSaveSuccess(const std::string& path);
// The failures noted so far, in the order first noted; the list is emptied.
std::vector<SaveFailure> TakeSaveFailures();

// Notes the outcome of a save of `path`: success, or failure with `reason`
// (or the text of `code` when the reason is empty). Returns `saved`.
bool NoteSave(const std::string& path, bool saved, int code, const std::string& reason = std::string());

// Notes a save refused because the existing file cannot be read (and would
// be lost by replacing it). Returns false.
bool NoteUnreadable(const std::string& path, int code);

// The reason for an errno value, as a message shows it.
std::string SaveErrorText(int code);

// The one message about them: a sentence, then one line per file with its
// reason. Empty for no failures.
std::string FormatSaveFailures(const std::vector<SaveFailure>& failures);

}  // namespace brindle
