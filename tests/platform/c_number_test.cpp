#include "platform/c_number.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(CNumber, ParsesLikeTheCLibrary) {
  struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},         {"abc", 0},      {"7", 7},         {"12xyz", 12},         {"  2", 2},
      {"\t-5", -5},    {"+9", 9},       {"-", 0},         {"- 3", 0},            {"0", 0},
      {"101abc", 101}, {"00042", 42},   {"2147483647", 2147483647},
      {"99999999999", 2147483647},      {"-99999999999", -2147483647 - 1},     {"1.5", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brindle::ParseDecimalInt(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(CNumber, ParsesLeadingFloatingPointNumber) {
  EXPECT_DOUBLE_EQ(brindle::ParseDecimalDouble("12.5abc"), 12.5);
  EXPECT_DOUBLE_EQ(brindle::ParseDecimalDouble("  -3"), -3.0);
  EXPECT_DOUBLE_EQ(brindle::ParseDecimalDouble("+4"), 4.0);
  EXPECT_DOUBLE_EQ(brindle::ParseDecimalDouble("text"), 0.0);
  EXPECT_DOUBLE_EQ(brindle::ParseDecimalDouble(""), 0.0);
  EXPECT_DOUBLE_EQ(brindle::ParseDecimalDouble("1e3"), 1000.0);
}

TEST(CNumber, DoesNotDependOnTheLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  EXPECT_DOUBLE_EQ(brindle::ParseDecimalDouble("2.5"), 2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
