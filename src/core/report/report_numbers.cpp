/*
 * Turns doubles into text with std::to_chars, which ignores the process locale, so pages and plot
 * data always get a decimal point; fixed decimals go through formatFixed.
 */
#include "core/report/report_numbers.h"

#include <charconv>

#include "core/common/number_text.h"

namespace kelmo {

std::string shortestNumber(double value) {
  char text[64];
  // The text is not null-terminated, so the string is built from the start of the buffer up to
  // result.ptr.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string significantNumber(double value, int digits) {
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
  return std::string(text, result.ptr);
}

std::string fixedNumber(double value, int decimals) { return formatFixed(value, decimals); }

}  // namespace kelmo
