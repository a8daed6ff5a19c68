#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Which lines of two versions of a text a shortest edit script removes from
// the old one and adds to the new one. Lines end at a line feed, which is
// part of the line (so a last line without one differs from the same text
// with one); a carriage return is an ordinary byte. The counts of lines
// added and removed by a shortest script are the same for every diff that
// finds one.
struct LineDiff {
  std::vector<uint8_t> removed;  // per line of the old text: 1 when removed
  std::vector<uint8_t> added;    // per line of the new text: 1 when added
  std::size_t removedCount = 0;
  std::size_t addedCount = 0;
  // False when a part of the texts was too costly to compare line by line
  // within the budget: that part counts as removed and added whole, so the
  // script is not a shortest one.
  bool shortest = true;
};

// The number of lines of a text, as the diff splits it.
std::size_t CountTextLines(std::string_view text);

// Myers' O((N+M)D) algorithm in linear space, after dropping the lines that
// occur in only one of the texts (they are removed or added in any script).
// `budget` bounds the work (diagonal steps and line comparisons) for
// texts that differ nearly everywhere in many repeated lines.
LineDiff DiffLines(std::string_view oldText, std::string_view newText, uint64_t budget = 400'000'000);
