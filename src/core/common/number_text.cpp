/*
 * Writes integers and fixed-point numbers with std::to_chars, which ignores the locale. Integers
 * are parsed by hand. Doubles are parsed with strtod_l through a C locale created once and kept,
 * so the decimal point is always '.'.
 */
#include "core/common/number_text.h"

#include <locale.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace kelmo {
namespace {

locale_t cLocale() {
  // Created on the first call and reused by every later parse.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void appendInt(std::string& out, long long value) {
  // Twenty characters are enough for any long long with its sign, so the conversion always fits.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void appendIntPadded(std::string& out, long long value, int width) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const int length = static_cast<int>(result.ptr - buffer);
  // Width 5 and value 42 give three spaces and then "42". A number longer than the width is
  // written in full.
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(buffer, result.ptr);
}

void appendFixed(std::string& out, double value, int decimals) {
  // Large magnitudes need up to ~310 digits before the point.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  out.append(buffer, result.ptr);
}

std::string formatFixed(double value, int decimals) {
  std::string text;
  appendFixed(text, value, decimals);
  return text;
}

bool scanInt(std::string_view text, int& value, std::size_t* consumed) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t digitsStart = i;
  long long magnitude = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Once the magnitude passes INT_MAX + 1 it stops growing, so the long long cannot overflow.
    // The remaining digits are still consumed. The clamp below turns "99999999999" into INT_MAX,
    // while "-2147483648" gives exactly INT_MIN.
    if (magnitude <= static_cast<long long>(INT_MAX) + 1)
      magnitude = magnitude * 10 + (text[i] - '0');
    ++i;
  }
  // Empty text, blanks only, or a sign with no digits leaves value untouched.
  if (i == digitsStart) return false;
  long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) signedValue = INT_MAX;
  if (signedValue < INT_MIN) signedValue = INT_MIN;
  value = static_cast<int>(signedValue);
  // The count includes the leading blanks and the sign.
  if (consumed) *consumed = i;
  return true;
}

int leadingInt(std::string_view text) {
  int value = 0;
  return scanInt(text, value) ? value : 0;
}

bool scanDouble(std::string_view text, double& value, std::size_t* consumed) {
  // strtod needs a terminated string; a line is short, so copy into a bounded buffer.
  char buffer[512];
  // Text longer than 511 characters is cut off before parsing.
  const std::size_t length = text.size() < sizeof buffer - 1 ? text.size() : sizeof buffer - 1;
  text.copy(buffer, length);
  buffer[length] = '\0';
  char* end = nullptr;
  const double parsed = strtod_l(buffer, &end, cLocale());
  // When nothing converts, value stays unchanged.
  if (end == buffer) return false;
  value = parsed;
  if (consumed) *consumed = static_cast<std::size_t>(end - buffer);
  return true;
}

double leadingDouble(std::string_view text, std::size_t* consumed) {
  double value = 0.0;
  if (!scanDouble(text, value, consumed)) {
    if (consumed) *consumed = 0;
    return 0.0;
  }
  return value;
}

}  // namespace kelmo
