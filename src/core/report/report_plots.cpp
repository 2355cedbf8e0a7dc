/*
 * Builds one gnuplot script that draws every figure of the report. buildReportPlots runs the main
 * effects and then each interaction pair through a ScriptBuilder, which appends commands and
 * inline data blocks to a single script text and records each figure's name and pixel size. Each
 * figure is a multiplot of panels whose pixel positions are turned into screen fractions for the
 * margins. Hit-share figures use a fixed 0 to 100 scale, while ANA3 figures use ranges taken from
 * the data and widened. A final "set output" closes the last SVG file.
 */
#include "core/report/report_plots.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/gnuplot/gnuplot_scripts.h"
#include "core/report/report_numbers.h"

namespace kelmo {

// Nine stops, 0.125 apart; paletteLine copies them into the script so gnuplot and the page use the
// same stops.
const PaletteStop kReportPalette[9] = {{0.0, "#440154"},   {0.125, "#472d7b"}, {0.25, "#3b528b"},
                                       {0.375, "#2c728e"}, {0.5, "#21918c"},   {0.625, "#28ae80"},
                                       {0.75, "#5ec962"},  {0.875, "#addc30"}, {1.0, "#fde725"}};

namespace {

// Sizes in pixels of the svg terminal.
constexpr int kFontSize = 9;
// An estimate of the average glyph width (0.62 × 9 = 5.58 px), used only to decide whether cell
// labels fit.
constexpr double kCharWidth = 0.62 * kFontSize;
// These margins surround the plot area inside each panel; kLegendWidth is kept free to the right
// of heatmap panels for the colour box.
constexpr int kLeftMargin = 58;
constexpr int kRightMargin = 16;
constexpr int kTopMargin = 26;
constexpr int kBottomMargin = 46;
constexpr int kLegendWidth = 110;
// kWidestFigure limits how many heatmap panels share a row.
constexpr int kWidestFigure = 1100;
constexpr const char* kLineColour = "#0072b2";  // blue of the Okabe-Ito palette

// The tags end the figure names, for example "effects-hits" or "pair-…-ana3".
const char* quantityTag(ReportQuantity quantity) {
  return quantity == ReportQuantity::HitShare ? "hits" : "ana3";
}

const char* quantityLabel(ReportQuantity quantity) {
  return quantity == ReportQuantity::HitShare ? "Udio pogodaka (%)" : "Prosjek ANA3";
}

std::string fieldName(Parameter parameter) { return std::string(parameterFieldName(parameter)); }

// A number as screen coordinates of a figure.
std::string screen(double pixels, int size) {
  // For example, 58 px in a figure 1000 px wide gives "screen 0.05800".
  return "screen " + fixedNumber(pixels / static_cast<double>(size), 5);
}

// Tic labels at the positions 0..n-1, every k-th one so that labels keep `spacing` pixels apart.
std::string ticsLine(const char* axis, const std::vector<std::int32_t>& values, int length,
                     int spacing) {
  // Example: 12 values on a 250 px axis with 30 px spacing give room = 8 and every = (12 + 7) / 8
  // = 2, so the labels sit at positions 0, 2, 4, 6, 8 and 10.
  const std::size_t n = values.size();
  const std::size_t room = std::max<std::size_t>(1, static_cast<std::size_t>(length / spacing));
  const std::size_t every = std::max<std::size_t>(1, (n + room - 1) / room);
  std::string line = std::string("set ") + axis + "tics (";
  for (std::size_t i = 0; i < n; i += every) {
    if (i) line += ", ";
    line += singleQuoted(std::to_string(values[i])) + " " + std::to_string(i);
  }
  return line + ")\n";
}

// Example: a panel with top 26 and bottom 196 in a figure 242 px high gives a bmargin of screen
// 46/242 and a tmargin of screen 216/242.
std::string marginLines(int left, int right, int bottom, int top, int width, int height) {
  // Screen coordinates count from the bottom; figure pixels from the top.
  return "set lmargin at " + screen(left, width) + "\nset rmargin at " + screen(right, width) +
         "\nset bmargin at " + screen(height - bottom, height) + "\nset tmargin at " +
         screen(height - top, height) + "\n";
}

// All figures share one gnuplot session, so "reset" clears the previous figure's settings. "set
// output" starts a new SVG file and closes the previous one. noenhanced prints names literally,
// without enhanced-text markup.
std::string figureStart(const std::string& folder, const ReportFigure& figure) {
  return "reset\nset terminal svg noenhanced size " + std::to_string(figure.width) + "," +
         std::to_string(figure.height) + " font 'sans," + std::to_string(kFontSize) +
         "' background rgb 'white'\nset output " +
         singleQuoted(folder + "/" + figure.name + ".svg") + "\nset multiplot\n";
}

std::string paletteLine() {
  std::string line = "set palette defined (";
  for (std::size_t i = 0; i < std::size(kReportPalette); ++i) {
    if (i) line += ", ";
    line +=
        fixedNumber(kReportPalette[i].position, 3) + " " + singleQuoted(kReportPalette[i].colour);
  }
  return line + ")\n";
}

struct Scale {
  double low = 0.0;
  double high = 1.0;
};

// A range that gnuplot accepts when every value is the same.
Scale widened(double low, double high) {
  // Example: low = high = 3 gives pad = max(0.15, 0.5) = 0.5 and the range [2.5, 3.5]; low = high
  // = 40 gives pad 2 and [38, 42].
  if (high > low) return {low, high};
  const double pad = std::max(std::fabs(high) * 0.05, 0.5);
  return {low - pad, high + pad};
}

// The hit share is scaled to percent to match the 0 to 100 colour scale; a cell without a share or
// mean gives nullopt and is not drawn.
std::optional<double> cellValue(const HeatCell& cell, ReportQuantity quantity) {
  if (quantity == ReportQuantity::HitShare) {
    const auto share = cell.pooled.hitShare();
    if (!share) return std::nullopt;
    return *share * 100.0;
  }
  return cell.pooled.meanANA3();
}

// Hit shares show as whole percents; ANA3 means show with three significant digits.
std::string cellLabel(double value, ReportQuantity quantity) {
  return quantity == ReportQuantity::HitShare ? fixedNumber(value, 0) : significantNumber(value, 3);
}

// Appends to one script in call order; each call adds at most one figure. blocks_ carries across
// figures, so data block names never repeat.
class ScriptBuilder {
 public:
  ScriptBuilder(const SweepSummary& summary, std::string_view folder)
      : summary_(summary), folder_(folder) {}

  void mainEffects(const std::vector<MainEffect>& effects, ReportQuantity quantity);
  void heatmaps(const PairInteraction& pair, ReportQuantity quantity, Scale scale);
  // Moves the plots out, so this is the last call on a builder.
  ReportPlots take() { return std::move(plots_); }

 private:
  // The rows of one panel as a data block of the script (gnuplot reads a data file anew for
  // every plot that names it); returns the block's name.
  std::string dataBlock(const std::string& rows) {
    // The block is appended before the plot command that names it, as $d1, $d2 and so on.
    const std::string name = "$d" + std::to_string(++blocks_);
    plots_.script += name + " << EOD\n" + rows + "EOD\n";
    return name;
  }

  const SweepSummary& summary_;
  std::string folder_;
  int blocks_ = 0;
  ReportPlots plots_;
};

void ScriptBuilder::mainEffects(const std::vector<MainEffect>& effects, ReportQuantity quantity) {
  // 1 - The parameters that have something to show, and the shared value axis.
  std::vector<const MainEffect*> shown;
  // values stays empty until the first value is found. Because shown is non-empty only when some
  // value exists, values is always set by the time the ANA3 axis reads it.
  std::optional<Scale> values;
  for (const MainEffect& effect : effects) {
    bool any = false;
    for (const EffectLevel& level : effect.levels) {
      const auto value =
          quantity == ReportQuantity::HitShare ? level.pooled.hitShare() : level.pooled.meanANA3();
      if (!value) continue;
      any = true;
      values = values ? Scale{std::min(values->low, *value), std::max(values->high, *value)}
                      : Scale{*value, *value};
    }
    if (any) shown.push_back(&effect);
  }
  if (shown.empty()) return;
  // Hit shares are percents, so their axis is fixed at 0 to 100.
  Scale axis{0.0, 100.0};
  if (quantity == ReportQuantity::MeanANA3) {
    axis = widened(values->low, values->high);
    // Example: means from 2 to 4 give pad 0.16 and the axis [1.84, 4.16].
    const double pad = (axis.high - axis.low) * 0.08;
    axis = {axis.low - pad, axis.high + pad};
  }

  // 2 - One panel per parameter, side by side.
  std::size_t widestLevels = 0;
  for (const MainEffect* effect : shown)
    widestLevels = std::max(widestLevels, effect->levels.size());
  // Example: 3 levels give 120, raised to 170; 10 levels give 400, cut to 250.
  const int plotW = std::clamp(static_cast<int>(widestLevels) * 40, 170, 250);
  const int plotH = 170;
  const int panelW = plotW + kLeftMargin + kRightMargin;
  const int panelH = plotH + kTopMargin + kBottomMargin;
  // Example: 6 parameters give 4 columns and 2 rows; the figure is 10 px wider than its panels.
  const int columns = static_cast<int>(std::min<std::size_t>(shown.size(), 4));
  const int rows = static_cast<int>((shown.size() + 3) / 4);
  ReportFigure figure{effectsFigureName(quantity), columns * panelW + 10, rows * panelH, false};

  std::string& s = plots_.script;
  s += figureStart(folder_, figure);
  s += "set grid ytics lc rgb '#dddddd'\nset tics scale 0.5\nset yrange [" +
       shortestNumber(axis.low) + ":" + shortestNumber(axis.high) + "]\nset ylabel " +
       singleQuoted(quantityLabel(quantity)) + "\n";
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const MainEffect& effect = *shown[k];
    // Panels fill rows of four, left to right.
    const int left = static_cast<int>(k % 4) * panelW + kLeftMargin;
    const int top = static_cast<int>(k / 4) * panelH + kTopMargin;
    // The x range and tics cover every value of the parameter; level i is drawn at x = i, where
    // ticsLine puts the i-th value.
    const auto& levelValues = summary_.values[static_cast<std::size_t>(effect.parameter)];

    std::string rows;
    for (std::size_t i = 0; i < effect.levels.size(); ++i) {
      const PooledAggregates& pooled = effect.levels[i].pooled;
      if (quantity == ReportQuantity::HitShare) {
        const auto share = pooled.hitShare();
        const auto interval = pooled.hitInterval();
        // A level without a share or interval is left out of the data, but the other levels keep
        // their indices.
        if (!share || !interval) continue;
        rows += std::to_string(i) + " " + shortestNumber(*share * 100.0) + " " +
                shortestNumber(interval->low * 100.0) + " " +
                shortestNumber(interval->high * 100.0) + "\n";
      } else if (const auto mean = pooled.meanANA3()) {
        rows += std::to_string(i) + " " + shortestNumber(*mean) + "\n";
      }
    }
    const std::string data = dataBlock(rows);

    s += marginLines(left, left + plotW, top + plotH, top, figure.width, figure.height);
    // Half a step of room on each side keeps the end points off the axes.
    s +=
        "set xrange [-0.5:" + shortestNumber(static_cast<double>(levelValues.size()) - 0.5) + "]\n";
    s += ticsLine("x", levelValues, plotW, 30);
    s += "set title " + singleQuoted(fieldName(effect.parameter)) + "\n";
    // Three layers in order: the interval band, the points with error bars, then the line through
    // the shares.
    if (quantity == ReportQuantity::HitShare)
      s += "plot " + data + " using 1:3:4 with filledcurves lc rgb '" + kLineColour +
           "' fs transparent solid 0.15 noborder notitle, " + data +
           " using 1:2:3:4 with yerrorbars lc rgb '" + kLineColour + "' pt 7 ps 0.6 notitle, " +
           data + " using 1:2 with lines lc rgb '" + kLineColour + "' lw 2 notitle\n";
    else
      s += "plot " + data + " using 1:2 with linespoints lc rgb '" + kLineColour +
           "' lw 2 pt 7 ps 0.6 notitle\n";
    // Settings carry over between multiplot panels, so only the first panel keeps the y label.
    if (k == 0) s += "unset ylabel\n";
  }
  s += "unset multiplot\n";
  plots_.figures.push_back(figure);
}

void ScriptBuilder::heatmaps(const PairInteraction& pair, ReportQuantity quantity, Scale scale) {
  // 1 - The panels with at least one value.
  std::vector<const HeatPanel*> shown;
  // Panels whose cells all lack a value are dropped, and a pair with none left gets no figure.
  for (const HeatPanel& panel : pair.panels) {
    bool any = false;
    for (const HeatCell& cell : panel.cells) any = any || cellValue(cell, quantity).has_value();
    if (any) shown.push_back(&panel);
  }
  if (shown.empty()) return;

  // 2 - The layout: cells as large as fit, panels in rows of at most four.
  const auto& xValues = summary_.values[static_cast<std::size_t>(pair.x)];
  const auto& yValues = summary_.values[static_cast<std::size_t>(pair.y)];
  const int nx = static_cast<int>(xValues.size());
  const int ny = static_cast<int>(yValues.size());
  // Example: 5 x values give 360 / 5 = 72, cut to 48 px; 100 values give 3, raised to 4. The plot
  // is at least 60 px on each side.
  const int cellW = std::clamp(360 / nx, 4, 48);
  const int cellH = std::clamp(260 / ny, 4, 30);
  const int plotW = std::max(nx * cellW, 60);
  const int plotH = std::max(ny * cellH, 60);
  const int panelW = plotW + kLeftMargin + kRightMargin;
  const int panelH = plotH + kTopMargin + kBottomMargin;
  // Example: panelW 314 gives (1100 − 110) / 314 = 3 columns at most, even if more panels exist.
  const int fitting = std::max(1, (kWidestFigure - kLegendWidth) / panelW);
  const int columns = std::min({static_cast<int>(shown.size()), 4, fitting});
  const int rows = (static_cast<int>(shown.size()) + columns - 1) / columns;
  // The height is at least 200 px, so the colour box keeps a usable length.
  ReportFigure figure{pairFigureName(pair, quantity), columns * panelW + kLegendWidth,
                      std::max(rows * panelH, 200), false};

  // Values fit when the widest label of the scale does.
  const std::size_t widest =
      std::max(cellLabel(scale.low, quantity).size(), cellLabel(scale.high, quantity).size());
  // Example: the 0 to 100 scale has the widest label "100", which needs 3 × 5.58 → 16 + 6 = 22 px
  // across and 14 px of height; 48 × 30 cells fit it.
  figure.valuesInCells = cellW >= static_cast<int>(static_cast<double>(widest) * kCharWidth) + 6 &&
                         cellH >= kFontSize + 5;

  // 3 - The script: one shared colour scale with its legend beside the panels.
  std::string& s = plots_.script;
  s += figureStart(folder_, figure);
  s += paletteLine();
  s += "set cbrange [" + shortestNumber(scale.low) + ":" + shortestNumber(scale.high) + "]\n";
  s += "set cblabel " + singleQuoted(quantityLabel(quantity)) + "\n";
  // The colour box sits 14 px right of the last column, is 14 px wide and spans the figure's
  // height without its margins.
  const int legendLeft = columns * panelW + 14;
  s += "set colorbox user origin " + screen(legendLeft, figure.width) + ", " +
       screen(kBottomMargin, figure.height) + " size " + screen(14, figure.width) + ", " +
       screen(figure.height - kTopMargin - kBottomMargin, figure.height) + "\n";
  // Cells are one unit wide and centred on their indices, so the ranges reach half a unit past the
  // first and last index.
  s += "set tics scale 0.5\nset xrange [-0.5:" + shortestNumber(nx - 0.5) +
       "]\nset yrange [-0.5:" + shortestNumber(ny - 0.5) + "]\n";
  s += ticsLine("x", xValues, plotW, 30) + ticsLine("y", yValues, plotH, 14);
  s += "set xlabel " + singleQuoted(fieldName(pair.x)) + "\nset ylabel " +
       singleQuoted(fieldName(pair.y)) + "\n";
  // Cells without a combination stay grey.
  s += "set object 1 rectangle from graph 0,0 to graph 1,1 behind fc rgb '#e8e8e8' fs solid "
       "noborder\n";

  for (std::size_t k = 0; k < shown.size(); ++k) {
    const HeatPanel& panel = *shown[k];
    // Panels fill rows of `columns`, left to right.
    const int left = static_cast<int>(k % static_cast<std::size_t>(columns)) * panelW + kLeftMargin;
    const int top = static_cast<int>(k / static_cast<std::size_t>(columns)) * panelH + kTopMargin;

    std::string rows;
    for (const HeatCell& cell : panel.cells) {
      const auto value = cellValue(cell, quantity);
      if (!value) continue;
      // scale.high is above scale.low for every caller here (0 to 100, or widened), so the
      // division is defined. Example: 30 on 0 to 100 gives 0.3, so the label is white.
      const double position = (*value - scale.low) / (scale.high - scale.low);
      // White text on the dark half of the palette, black on the light half.
      const int textColour = position < 0.5 ? 0xffffff : 0x000000;
      // x, y, the half width and height of the cell, the value, its label and the label's colour
      // (columns rather than expressions: gnuplot evaluates an expression for every row).
      rows += std::to_string(cell.xIndex) + " " + std::to_string(cell.yIndex) + " 0.5 0.5 " +
              shortestNumber(*value) + " " + cellLabel(*value, quantity) + " " +
              std::to_string(textColour) + "\n";
    }

    // Each panel gets its own data block, as the effects panels do.
    const std::string data = dataBlock(rows);

    std::string title;
    // The title lists the panel's fixed parameters as "name = value", joined by ", ".
    for (const auto& [parameter, value] : panel.facet)
      title += (title.empty() ? "" : ", ") + fieldName(parameter) + " = " + std::to_string(value);
    s += marginLines(left, left + plotW, top + plotH, top, figure.width, figure.height);
    s += "set title " + singleQuoted(title) + "\n";
    // Columns 1 to 5 are x, y, half width, half height and the value that picks the palette
    // colour.
    s += "plot " + data +
         " using 1:2:3:4:5 with boxxyerror fs solid 1.0 noborder fc palette notitle";
    // Column 7 holds the label colour as an integer, 16777215 or 0, which "tc rgb variable" reads
    // as RGB.
    if (figure.valuesInCells)
      s += ", " + data + " using 1:2:6:7 with labels tc rgb variable notitle";
    s += "\n";
    // The colour box is drawn with the first panel only, so the figure has one legend.
    if (k == 0) s += "unset colorbox\n";
  }
  s += "unset multiplot\n";
  plots_.figures.push_back(figure);
}

}  // namespace

std::string effectsFigureName(ReportQuantity quantity) {
  return std::string("effects-") + quantityTag(quantity);
}

// Example: a pair of parameters A and B gives "pair-A-B-hits" and "pair-A-B-ana3".
std::string pairFigureName(const PairInteraction& pair, ReportQuantity quantity) {
  return "pair-" + fieldName(pair.x) + "-" + fieldName(pair.y) + "-" + quantityTag(quantity);
}

ReportPlots buildReportPlots(const std::vector<MainEffect>& effects,
                             const std::vector<PairInteraction>& pairs, const SweepSummary& summary,
                             std::string_view folder) {
  ScriptBuilder builder(summary, folder);
  builder.mainEffects(effects, ReportQuantity::HitShare);
  builder.mainEffects(effects, ReportQuantity::MeanANA3);
  // One ANA3 range over all pairs gives every ANA3 heatmap the same colour scale; without a range,
  // no ANA3 heatmaps are drawn.
  const auto range = ana3Range(pairs);
  for (const PairInteraction& pair : pairs) {
    builder.heatmaps(pair, ReportQuantity::HitShare, {0.0, 100.0});
    if (range) {
      const auto [low, high] = widened(range->low, range->high);
      builder.heatmaps(pair, ReportQuantity::MeanANA3, {low, high});
    }
  }
  ReportPlots plots = builder.take();
  // Closes the SVG file of the last figure.
  plots.script += "set output\n";
  return plots;
}

}  // namespace kelmo
