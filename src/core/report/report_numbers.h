#pragma once

// Numbers in the report's pages and plot data, whatever the process's locale (the window's
// locale may write decimal commas through printf).

#include <string>

namespace kelmo {

// The shortest text that reads back as the same double ("0.5", "1e+30").
std::string shortestNumber(double value);

// At most `digits` significant digits ("%.3g" in the C locale).
std::string significantNumber(double value, int digits);

// "%.*f" in the C locale.
std::string fixedNumber(double value, int decimals);

}  // namespace kelmo
