#pragma once

// Text for an HTML page: escaped, and always valid UTF-8 whatever bytes it came from (file names
// are bytes on Linux).

#include <string>
#include <string_view>

namespace kelmo {

// `text` with & < > " ' escaped; a byte sequence that is not UTF-8, and a control character
// other than tab and line feed, become U+FFFD.
std::string htmlText(std::string_view text);

// Standard base64 with padding.
std::string base64(std::string_view bytes);

}  // namespace kelmo
