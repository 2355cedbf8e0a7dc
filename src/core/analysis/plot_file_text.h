#pragma once

// Plot data files are written like every other file of the program: Windows-1250 with CR LF line
// ends. (Scripts, which hold names as their own bytes, go through scriptFileBytes().)

#include <string>
#include <string_view>

namespace kelmo {

// UTF-8 text with "\n" line ends as the bytes of a plot file.
std::string plotFileBytes(std::string_view text);

}  // namespace kelmo
