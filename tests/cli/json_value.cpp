#include "json_value.h"

#include <cstdlib>

namespace cli_test {

namespace {

const JsonValue& NullValue() {
  static const JsonValue null;
  return null;
}

class Parser {
 public:
  explicit Parser(const std::string& text) : m_text(text) {}

  bool Document(JsonValue& value) {
    Space();
    if (!Value(value, 0)) return false;
    Space();
    return m_pos == m_text.size();
  }
  std::size_t Position() const { return m_pos; }

 private:
  bool Value(JsonValue& value, int depth) {
    if (depth > 64 || m_pos >= m_text.size()) return false;
    const char c = m_text[m_pos];
    if (c == '{') return ObjectValue(value, depth);
    if (c == '[') return ArrayValue(value, depth);
    if (c == '"') {
      value.kind = JsonValue::String;
      return StringValue(value.text);
    }
    if (Literal("true")) {
      value.kind = JsonValue::Bool;
      value.boolean = true;
      return true;
    }
    if (Literal("false")) {
      value.kind = JsonValue::Bool;
      return true;
    }
    if (Literal("null")) return true;
    return NumberValue(value);
  }

  bool ObjectValue(JsonValue& value, int depth) {
    value.kind = JsonValue::Object;
    ++m_pos;
    Space();
    if (Take('}')) return true;
    for (;;) {
      Space();
      std::string key;
      if (m_pos >= m_text.size() || m_text[m_pos] != '"' || !StringValue(key)) return false;
      Space();
      if (!Take(':')) return false;
      Space();
      JsonValue member;
      if (!Value(member, depth + 1)) return false;
      value.members.emplace_back(std::move(key), std::move(member));
      Space();
      if (Take('}')) return true;
      if (!Take(',')) return false;
    }
  }

  bool ArrayValue(JsonValue& value, int depth) {
    value.kind = JsonValue::Array;
    ++m_pos;
    Space();
    if (Take(']')) return true;
    for (;;) {
      Space();
      JsonValue item;
      if (!Value(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
      Space();
      if (Take(']')) return true;
      if (!Take(',')) return false;
    }
  }

  bool NumberValue(JsonValue& value) {
    const std::size_t start = m_pos;
    Take('-');
    if (Take('0')) {
    } else if (Digits() == 0) {
      return false;
    }
    bool integral = true;
    if (Take('.')) {
      integral = false;
      if (Digits() == 0) return false;
    }
    if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
      integral = false;
      ++m_pos;
      if (!Take('+')) Take('-');
      if (Digits() == 0) return false;
    }
    const std::string number = m_text.substr(start, m_pos - start);
    value.kind = JsonValue::Number;
    value.number = std::strtod(number.c_str(), nullptr);
    value.integral = integral;
    if (integral) value.integer = std::strtoll(number.c_str(), nullptr, 10);
    return true;
  }

  bool StringValue(std::string& out) {
    ++m_pos;  // the opening quote
    while (m_pos < m_text.size()) {
      const auto c = static_cast<unsigned char>(m_text[m_pos]);
      if (c == '"') {
        ++m_pos;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++m_pos >= m_text.size()) return false;
        const char e = m_text[m_pos++];
        switch (e) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            uint32_t code = 0;
            if (!Hex4(code)) return false;
            if (code >= 0xD800 && code <= 0xDBFF) {
              uint32_t low = 0;
              if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
              return false;
            }
            AppendUtf8(out, code);
            break;
          }
          default:
            return false;
        }
        continue;
      }
      const std::size_t n = Utf8Length(m_pos);
      if (n == 0) return false;
      out.append(m_text, m_pos, n);
      m_pos += n;
    }
    return false;
  }

  std::size_t Utf8Length(std::size_t i) const {
    const auto at = [&](std::size_t k) { return k < m_text.size() ? static_cast<unsigned char>(m_text[k]) : 0; };
    const auto cont = [&](std::size_t k) { return (at(k) & 0xC0) == 0x80; };
    const unsigned char b0 = at(i);
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
      if (!cont(i + 1) || !cont(i + 2)) return 0;
      if ((b0 == 0xE0 && at(i + 1) < 0xA0) || (b0 == 0xED && at(i + 1) >= 0xA0)) return 0;
      return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
      if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
      if ((b0 == 0xF0 && at(i + 1) < 0x90) || (b0 == 0xF4 && at(i + 1) >= 0x90)) return 0;
      return 4;
    }
    return 0;
  }

  static void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool Hex4(uint32_t& code) {
    if (m_pos + 4 > m_text.size()) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = m_text[m_pos++];
      code <<= 4;
      if (h >= '0' && h <= '9') {
        code |= static_cast<uint32_t>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        code |= static_cast<uint32_t>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        code |= static_cast<uint32_t>(h - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  std::size_t Digits() {
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') ++m_pos;
    return m_pos - start;
  }
  bool Literal(const char* word) {
    const std::string w(word);
    if (m_text.compare(m_pos, w.size(), w) != 0) return false;
    m_pos += w.size();
    return true;
  }
  bool Take(char c) {
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  void Space() {
    while (m_pos < m_text.size() &&
           (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
      ++m_pos;
    }
  }

  const std::string& m_text;
  std::size_t m_pos = 0;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return value;
  }
  return NullValue();
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
  return index < items.size() ? items[index] : NullValue();
}

bool ParseJson(const std::string& text, JsonValue& value, std::size_t* errorOffset) {
  value = JsonValue();
  Parser parser(text);
  const bool ok = parser.Document(value);
  if (!ok && errorOffset) *errorOffset = parser.Position();
  return ok;
}

}  // namespace cli_test
