#include "core/report/svg_inline.h"

#include <array>

namespace kelmo {

std::string inlineSvg(std::string_view svg, std::string_view idPrefix) {
  const std::size_t start = svg.find("<svg");
  const std::size_t end = svg.rfind("</svg>");
  if (start == std::string_view::npos || end == std::string_view::npos || end < start) return {};
  const std::string_view body = svg.substr(start, end + 6 - start);

  // The places where gnuplot writes an id or refers to one; the prefix goes right after them.
  static constexpr std::array<std::string_view, 6> kMarks = {"id=\"",   "id='",  "href=\"#",
                                                             "href='#", "url(#", "url('#"};
  std::string out;
  out.reserve(body.size() + 1024);
  for (std::size_t i = 0; i < body.size();) {
    bool marked = false;
    for (const std::string_view mark : kMarks) {
      // " id=" and "xlink:href=": the character before an id attribute is white space.
      if (body.compare(i, mark.size(), mark) != 0) continue;
      if (mark[0] == 'i' &&
          (i == 0 || (body[i - 1] != ' ' && body[i - 1] != '\t' && body[i - 1] != '\n')))
        continue;
      out.append(mark);
      out.append(idPrefix);
      i += mark.size();
      marked = true;
      break;
    }
    if (!marked) out += body[i++];
  }
  return out;
}

}  // namespace kelmo
