#pragma once

// Conversion between the program's UTF-8 text and the Windows-1250 bytes of its files.

#include <string>
#include <string_view>

namespace kelmo {

// UTF-8 to Windows-1250. A character the code page lacks (or a malformed sequence) becomes '?'.
std::string utf8ToCp1250(std::string_view utf8);

// Windows-1250 to UTF-8. The five bytes the code page leaves undefined become U+FFFD.
std::string cp1250ToUtf8(std::string_view cp1250);

}  // namespace kelmo
