#pragma once

// The scroll arithmetic of the text results view, in whole lines and whole character columns.
// One empty line height is kept above the first line and below the last one, and one character
// width left of the first column.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kelmo::text_view {

inline int clampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

// The largest first visible line.
inline int verticalMaximum(std::int64_t lineCount, int clientHeight, int lineHeight) {
  return clampToInt(lineCount + 2 - clientHeight / std::max(lineHeight, 1));
}

// The largest first visible column.
inline int horizontalMaximum(std::int64_t textWidth, int clientWidth, int charWidth) {
  return clampToInt(2 + (textWidth - clientWidth) / std::max(charWidth, 1));
}

// Page Up and Page Down move by the lines that fit, and by at least one.
inline int verticalPage(int clientHeight, int lineHeight) {
  return std::max(1, clientHeight / std::max(lineHeight, 1));
}

// Page Left and Page Right (and the Left and Right keys) move eight columns.
inline constexpr int kHorizontalPage = 8;

// The lines [first, last) that meet the pixel rows [top, bottom) of the client area.
struct LineRange {
  std::int64_t first;
  std::int64_t last;
};
inline LineRange linesToPaint(std::int64_t lineCount, int verticalPosition, int top, int bottom,
                              int lineHeight) {
  lineHeight = std::max(lineHeight, 1);
  const std::int64_t first =
      std::max<std::int64_t>(0, std::int64_t{verticalPosition} + top / lineHeight - 1);
  const std::int64_t last =
      std::min<std::int64_t>(lineCount, std::int64_t{verticalPosition} + bottom / lineHeight);
  return {first, std::max(first, last)};
}

}  // namespace kelmo::text_view
