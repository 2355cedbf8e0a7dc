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
  out.reserve(body.size() + 4096);
  std::size_t copied = 0;
  // Every mark begins with one of these letters: only there is a comparison needed.
  for (std::size_t i = body.find_first_of("ihu"); i != std::string_view::npos;
       i = body.find_first_of("ihu", i + 1)) {
    for (const std::string_view mark : kMarks) {
      if (body.compare(i, mark.size(), mark) != 0) continue;
      // An id attribute follows white space ("grid=" or "valid=" are not one).
      if (mark[0] == 'i' &&
          (i == 0 || (body[i - 1] != ' ' && body[i - 1] != '\t' && body[i - 1] != '\n')))
        continue;
      out.append(body.substr(copied, i + mark.size() - copied));
      out.append(idPrefix);
      copied = i + mark.size();
      i = copied - 1;
      break;
    }
  }
  out.append(body.substr(copied));
  return out;
}

}  // namespace kelmo
