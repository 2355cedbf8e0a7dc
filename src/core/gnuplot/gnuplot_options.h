#pragma once

// How the analysis plots look and where every analysis plot goes. The analysis dialog owns one
// record, made with these defaults each time it opens; the options dialog edits it and the plot
// builders read it.

#include <cstdint>
#include <string>

namespace kelmo {

// Where a plot goes besides the screen.
enum class GnuplotOutputFormat : std::int32_t {
  Screen = 0,  // "windows": screen only
  Cgm = 1,     // screen, then a .cgm file
  Gif = 2,     // screen, then a .gif file
  Eps = 3,     // screen, then an .eps file
  Printer = 4  // screen, then the printer (pcl5)
};

struct GnuplotOptions {
  std::int32_t grid = 1;
  std::int32_t hiddenLines = 1;
  std::int32_t key = 0;
  std::int32_t contours = 0;
  std::int32_t points2D = 1;
  std::int32_t lines2D = 0;
  std::int32_t smoothed2D = 1;
  std::int32_t points3D = 0;
  std::int32_t lines3D = 1;
  std::string title;       // UTF-8
  std::string xAxisTitle;  // UTF-8
  std::string yAxisTitle;  // UTF-8
  std::int32_t dgrid3dRows = 10;
  std::int32_t dgrid3dColumns = 10;
  std::int32_t dgrid3dNorm = 5;
  std::int32_t rotationX = 60;
  std::int32_t rotationZ = 30;
  float overallScale = 1.0f;
  float zAxisScale = 1.0f;
  GnuplotOutputFormat outputFormat = GnuplotOutputFormat::Screen;

  bool operator==(const GnuplotOptions&) const = default;
};

}  // namespace kelmo
