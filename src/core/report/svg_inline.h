#pragma once

// A picture of gnuplot's svg terminal made fit to sit inside an HTML page with others: without
// its XML prologue, and with every id (and every reference to one) given a prefix of its own, so
// that two pictures never share an id.

#include <string>
#include <string_view>

namespace kelmo {

// Empty when the text holds no <svg> element.
std::string inlineSvg(std::string_view svg, std::string_view idPrefix);

}  // namespace kelmo
