#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cli_test {

// A parsed JSON value, enough to read what tallyfox-cli prints. Object keys
// keep their order.
struct JsonValue {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  bool integral = false;
  int64_t integer = 0;
  std::string text;  // strings, decoded to UTF-8
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // The member of that name; a Null value when there is none.
  const JsonValue& operator[](const std::string& key) const;
  const JsonValue& operator[](std::size_t index) const;
  std::size_t size() const { return kind == Array ? items.size() : members.size(); }
};

// Strict RFC 8259 parsing of a whole document (surrounding white space
// allowed). False, with the offset of the problem, on anything else,
// including strings that are not valid UTF-8.
bool ParseJson(const std::string& text, JsonValue& value, std::size_t* errorOffset = nullptr);

}  // namespace cli_test
