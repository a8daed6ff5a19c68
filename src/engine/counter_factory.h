#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/file_statistics.h"
#include "engine/line_counter.h"

class CFileTypeRule;
class CLangGrammarRegistry;

// The counter for a language type: a built-in counter for the types that
// have one (never for types above 10000), else a grammar counter over the
// registry's grammar, else none.
std::unique_ptr<CLineCounter> CreateCounter(int32_t languageType, FileStatistics& record, int32_t mode,
                                            const CLangGrammarRegistry& registry);
std::unique_ptr<CLineCounter> CreateCounter(int32_t languageType, FileStatistics& record, int32_t mode);

// Counts one file with the counter of the rule's language and the current
// StatisticsMode. The record is returned even when nothing could be counted.
std::unique_ptr<FileStatistics> CountOneFile(const std::string& path, const CFileTypeRule& rule,
                                             const CLangGrammarRegistry& registry, int32_t mode);
// The same for a file open at its start whose first bytes, as
// ReadHead(CLineCounter::kTextCheckBytes) gave them, are `head`: the count
// goes on from that read. Closes the file.
std::unique_ptr<FileStatistics> CountOneOpenFile(const std::string& path, const CFileTypeRule& rule,
                                                 CStdioExFile& file, std::string_view head,
                                                 const CLangGrammarRegistry& registry, int32_t mode);
// The same with the process-wide registry and options.
std::unique_ptr<FileStatistics> CountOneFile(const std::string& path, const CFileTypeRule& rule);
// Counts bytes held in memory as the file `path` would be counted.
std::unique_ptr<FileStatistics> CountOneBuffer(const std::string& path, std::string_view data, const CFileTypeRule& rule,
                                               const CLangGrammarRegistry& registry, int32_t mode);
