#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends `text` as a JSON string literal. Bytes that are not valid UTF-8
// become U+FFFD, so the output is valid JSON whatever bytes a path holds.
void AppendJsonString(std::string& out, std::string_view text);
