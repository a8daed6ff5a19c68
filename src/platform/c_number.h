#pragma once

#include <cstdint>
#include <string_view>

namespace brindle {

// Decimal conversion as the C library does it: leading white space skipped,
// an optional sign, digits up to the first other character; no digits gives 0.
// Values beyond the 32-bit range are clamped. Independent of the locale.
int32_t ParseDecimalInt(std::string_view text);

// Leading decimal floating-point number of the text ("12.5abc" gives 12.5);
// text without a number gives 0. Independent of the locale.
double ParseDecimalDouble(std::string_view text);

}  // namespace brindle
