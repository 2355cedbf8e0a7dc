#pragma once

// Numbers in files and result lines, always in the C locale whatever the user's locale is.
// Formatting matches printf("%d"), printf("%f") and printf("%.Nf"); parsing matches atoi/strtod.

#include <string>
#include <string_view>

namespace kelmo {

void appendInt(std::string& out, long long value);
// printf("%.*f", decimals, value).
void appendFixed(std::string& out, double value, int decimals = 6);
// printf("%*d", width, value): right-aligned in at least `width` columns.
void appendIntPadded(std::string& out, long long value, int width);

std::string formatFixed(double value, int decimals = 6);

// The leading integer of the text like atoi: optional white space, sign, digits; 0 when there are
// none. Values beyond the int range saturate.
int leadingInt(std::string_view text);

// Like sscanf("%d"): true and the value when the text starts (after white space) with an integer.
bool scanInt(std::string_view text, int& value, std::size_t* consumed = nullptr);

// The leading floating-point number like strtod in the C locale; 0.0 when there is none.
double leadingDouble(std::string_view text, std::size_t* consumed = nullptr);

// Like sscanf("%f"): true and the value when the text starts (after white space) with a number.
bool scanDouble(std::string_view text, double& value, std::size_t* consumed = nullptr);

}  // namespace kelmo
