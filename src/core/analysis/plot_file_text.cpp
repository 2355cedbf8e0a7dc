/*
 * Converts UTF-8 text to Windows-1250 bytes, then writes every LF byte as CR LF.
 */
#include "core/analysis/plot_file_text.h"

#include "core/common/cp1250.h"

namespace kelmo {

std::string plotFileBytes(std::string_view text) {
  const std::string bytes = utf8ToCp1250(text);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (const char c : bytes) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace kelmo
