#include "reports/biff8_workbook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Record {
  uint16_t id;
  std::size_t position;  // of the record header in the stream
  std::string data;
};

uint16_t U16(const std::string& s, std::size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}
uint32_t U32(const std::string& s, std::size_t at) { return U16(s, at) | (static_cast<uint32_t>(U16(s, at + 2)) << 16); }

std::vector<Record> Records(const std::string& stream) {
  std::vector<Record> records;
  std::size_t at = 0;
  while (at + 4 <= stream.size()) {
    const uint16_t id = U16(stream, at);
    const uint16_t length = U16(stream, at + 2);
    EXPECT_LE(at + 4 + length, stream.size());
    records.push_back({id, at, stream.substr(at + 4, length)});
    at += 4 + length;
  }
  EXPECT_EQ(at, stream.size());
  return records;
}

TEST(Biff8DecodeTest, Utf8WithLatin1Fallback) {
  const struct {
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"abc", u"abc"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"caf\xE9", u"caf\u00E9"},                       // Latin-1 byte
      {"\xE2\x82\xAC", u"\u20AC"},                     // three bytes
      {"\xF0\x9F\x98\x80", u"\U0001F600"},             // surrogate pair
      {"\xE2\x82", u"\u00E2\u0082"},                   // cut sequence: bytes kept
      {"\xC0\xAF", u"\u00C0\u00AF"},                   // overlong
      {"\xED\xA0\x80", u"\u00ED\u00A0\u0080"},         // encoded surrogate
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(CBiff8Workbook::DecodeText(c.bytes), c.expected) << c.bytes;
}

TEST(Biff8WorkbookTest, RejectsWhatTheFormatCannotHold) {
  CBiff8Workbook book;
  EXPECT_EQ(book.AddSheet(""), -1);
  EXPECT_EQ(book.AddSheet("a/b"), -1);
  EXPECT_EQ(book.AddSheet(std::string(32, 's')), -1);
  const int sheet = book.AddSheet("Sheet");
  ASSERT_EQ(sheet, 0);
  EXPECT_FALSE(book.AddNumber(sheet, 1.0)) << "a cell before the first row";
  ASSERT_TRUE(book.NewRow(sheet));
  for (uint32_t c = 0; c < CBiff8Workbook::kMaxColumns; ++c) ASSERT_TRUE(book.AddBlank(sheet));
  EXPECT_FALSE(book.AddNumber(sheet, 1.0)) << "column 257";
  ASSERT_TRUE(book.NewRow(sheet));
  EXPECT_TRUE(book.AddText(sheet, std::string(CBiff8Workbook::kMaxCellChars, 'x')));
  EXPECT_FALSE(book.AddText(sheet, std::string(CBiff8Workbook::kMaxCellChars + 1, 'x')));
  EXPECT_NE(book.LastError().find("32,767"), std::string::npos);
  for (uint32_t r = 2; r < CBiff8Workbook::kMaxRows; ++r) ASSERT_TRUE(book.NewRow(sheet));
  EXPECT_FALSE(book.NewRow(sheet)) << "row 65,537";
}

// The shared string table over many records: no record beyond the limit,
// a string cut between records resumes with its flags byte, and EXTSST and
// BOUNDSHEET point where they must.
TEST(Biff8WorkbookTest, SharedStringsSpanContinueRecordsWithAnIndex) {
  CBiff8Workbook book;
  const int first = book.AddSheet("First");
  const int second = book.AddSheet("Second");
  std::vector<std::u16string> expected;
  for (int i = 0; i < 2500; ++i) {
    // Alternate one-byte and two-byte strings of odd lengths so cuts fall
    // everywhere; one string spans several records.
    std::string text = (i % 2 ? "n\xC3\xBCmero " : "name ") + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
    if (i == 1234) text = std::string(9000, 'w') + "\xE2\x82\xAC" + std::string(9000, 'v');
    ASSERT_TRUE(book.NewRow(first));
    ASSERT_TRUE(book.AddText(first, text));
    ASSERT_TRUE(book.AddText(first, text));  // the same string again is shared
    expected.push_back(CBiff8Workbook::DecodeText(text));
  }
  ASSERT_TRUE(book.NewRow(second));
  ASSERT_TRUE(book.AddNumber(second, 2.5));

  const std::string stream = book.Serialize();
  const std::vector<Record> records = Records(stream);

  // Reassemble the table the way a reader does and check every string.
  std::size_t sst = 0;
  while (sst < records.size() && records[sst].id != 0x00FC) ++sst;
  ASSERT_LT(sst, records.size());
  EXPECT_EQ(U32(records[sst].data, 0), 5000u) << "string cells";
  EXPECT_EQ(U32(records[sst].data, 4), 2500u) << "unique strings";

  std::size_t index = sst;
  std::size_t at = 8;
  std::vector<std::pair<std::size_t, std::size_t>> starts;  // stream position, offset in its record
  int continues = 0;
  for (const std::u16string& want : expected) {
    if (at == records[index].data.size()) {
      ++index;
      ++continues;
      ASSERT_EQ(records[index].id, 0x003C);
      at = 0;
    }
    const std::string* data = &records[index].data;
    ASSERT_LE(at + 3, data->size()) << "a string header was cut";
    starts.emplace_back(records[index].position + 4 + at, 4 + at);
    const uint16_t count = U16(*data, at);
    uint8_t flags = static_cast<uint8_t>((*data)[at + 2]);
    at += 3;
    std::u16string got;
    while (got.size() < count) {
      if (at == data->size()) {
        ++index;
        ++continues;
        ASSERT_EQ(records[index].id, 0x003C);
        data = &records[index].data;
        flags = static_cast<uint8_t>((*data)[0]);
        at = 1;
      }
      if (flags & 1) {
        got.push_back(static_cast<char16_t>(U16(*data, at)));
        at += 2;
      } else {
        got.push_back(static_cast<char16_t>(static_cast<unsigned char>((*data)[at])));
        at += 1;
      }
    }
    ASSERT_EQ(got, want);
  }
  EXPECT_EQ(at, records[index].data.size());
  EXPECT_GT(continues, 10);
  for (const Record& r : records) EXPECT_LE(r.data.size(), CBiff8Workbook::kMaxRecordData);

  ASSERT_EQ(records[index + 1].id, 0x00FF) << "EXTSST follows the table";
  const std::string& ext = records[index + 1].data;
  const uint16_t perBucket = U16(ext, 0);
  ASSERT_GE(perBucket, 8);
  ASSERT_EQ((ext.size() - 2) / 8, (expected.size() + perBucket - 1) / perBucket);
  for (std::size_t bucket = 0; bucket * perBucket < expected.size(); ++bucket) {
    EXPECT_EQ(U32(ext, 2 + 8 * bucket), starts[bucket * perBucket].first) << bucket;
    EXPECT_EQ(U16(ext, 6 + 8 * bucket), starts[bucket * perBucket].second) << bucket;
  }

  std::vector<uint32_t> sheetOffsets;
  for (const Record& r : records)
    if (r.id == 0x0085) sheetOffsets.push_back(U32(r.data, 0));
  ASSERT_EQ(sheetOffsets.size(), 2u);
  for (uint32_t offset : sheetOffsets) {
    ASSERT_LT(offset + 8, stream.size());
    EXPECT_EQ(U16(stream, offset), 0x0809);
    EXPECT_EQ(U16(stream, offset + 6), 0x0010) << "worksheet BOF";
  }
}

}  // namespace
