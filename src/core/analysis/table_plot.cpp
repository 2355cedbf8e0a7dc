/*
 * Builds a gnuplot data file and script from the analysis table. buildTablePlot refuses when there
 * are fewer than two rows or a range field's lower bound exceeds its upper. Otherwise it makes one
 * pass over the rows that pass the filters, writing "X Y value" lines while take() gathers
 * WorkingValues. Data varying in both X and Y, with distinct bounds in both range fields, get a 3D
 * script. Otherwise a second pass writes "coordinate value" lines for a 2D script. WorkingValues
 * points into in.rows, so those rows must outlive the script building.
 */
#include "core/analysis/table_plot.h"

#include "core/common/number_text.h"

namespace kelmo {
namespace {

// What the first pass learns from the rows it writes.
struct WorkingValues {
  // This is the count of rows taken; the first take seeds every other field.
  int rows = 0;
  // Variations count how often a row extends a range, not distinct values: X values 5, 3, 5, 7
  // give 2.
  std::int32_t smallestX = 0, largestX = 0, xVariations = 0;
  std::int32_t smallestY = 0, largestY = 0, yVariations = 0;
  // The plotted value: ANA2 for Speed, else the float value.
  double smallestValue = 0, largestValue = 0;
  // These point into in.rows, and take() keeps the later row among equal values.
  const TableRow* smallestRow = nullptr;
  const TableRow* largestRow = nullptr;
  const TableRow* firstRow = nullptr;
};

// The range bounds are inclusive; ignored rows are left out, and so are Speed rows with no hit
// (-1).
bool passesFilters(const TableRow& row, const TablePlotInput& in) {
  const PlotRanges& r = in.ranges;
  return row.x >= r.xMin && row.x <= r.xMax && row.y >= r.yMin && row.y <= r.yMax &&
         row.ignored == 0 && !(in.evaluation == Evaluation::Speed && row.convergence == -1);
}

double plottedValue(const TableRow& row, Evaluation evaluation) {
  // Speed compares convergence iterations; the other evaluations compare the float value.
  return evaluation == Evaluation::Speed ? static_cast<double>(row.convergence)
                                         : static_cast<double>(row.value);
}

// "%d" for Speed, "%f" otherwise.
void appendValue(std::string& out, const TableRow& row, Evaluation evaluation) {
  if (evaluation == Evaluation::Speed)
    appendInt(out, row.convergence);
  else
    appendFixed(out, static_cast<double>(row.value));
}

void appendNumber(std::string& out, double value, Evaluation evaluation) {
  // Speed extremes come from integer convergences, so the cast back loses nothing.
  if (evaluation == Evaluation::Speed)
    appendInt(out, static_cast<long long>(value));
  else
    appendFixed(out, value);
}

void take(WorkingValues& w, const TableRow& row, Evaluation evaluation) {
  const double value = plottedValue(row, evaluation);
  // The first row seeds every extreme and counts no variation.
  if (w.rows++ == 0) {
    w.smallestX = w.largestX = row.x;
    w.smallestY = w.largestY = row.y;
    w.smallestValue = w.largestValue = value;
    w.smallestRow = w.largestRow = w.firstRow = &row;
    return;
  }
  // Each extension of an end counts one variation.
  if (row.x > w.largestX) {
    w.largestX = row.x;
    ++w.xVariations;
  }
  if (row.x < w.smallestX) {
    w.smallestX = row.x;
    ++w.xVariations;
  }
  if (row.y > w.largestY) {
    w.largestY = row.y;
    ++w.yVariations;
  }
  if (row.y < w.smallestY) {
    w.smallestY = row.y;
    ++w.yVariations;
  }
  // Among equal values the later row wins.
  if (value >= w.largestValue) {
    w.largestValue = value;
    w.largestRow = &row;
  }
  if (value <= w.smallestValue) {
    w.smallestValue = value;
    w.smallestRow = &row;
  }
}

// (largest - smallest) / variations in integer division; wide enough for any two int32 values.
long long ticStep(std::int32_t smallest, std::int32_t largest, std::int32_t variations) {
  // This is called only for 3D, where both variation counts are nonzero. Worked: X from 10 to 45
  // with 2 variations gives a step of 17.
  return (static_cast<long long>(largest) - smallest) / variations;
}

// The 2D title appends this to name the parameter that stays constant.
std::string_view constantParameterFormat(Parameter parameter) {
  switch (parameter) {
    case Parameter::V_POP:
      return ", V_POP = ";
    case Parameter::BR_B:
      return ", BR_B = ";
    case Parameter::M:
      return ", M = ";
    case Parameter::BR_MUT:
      return ", BR_MUT = ";
  }
  return {};
}

void appendSwitch(std::string& s, bool on, std::string_view onLine, std::string_view offLine) {
  s += on ? onLine : offLine;
}

// "set zrange [...]" or "set yrange [...]".
void appendRange(std::string& s, std::string_view axis, const TablePlotInput& in) {
  s += "set ";
  s += axis;
  s += "range [";
  // The Hits share spans 0 to 1, Speed spans up to the index's largest ANA2, and Mean uses the
  // value range fields.
  switch (in.evaluation) {
    case Evaluation::Hits:
      s += "0:1";
      break;
    case Evaluation::Speed:
      s += "0:";
      appendInt(s, in.largestANA2);
      break;
    case Evaluation::Mean:
      appendFixed(s, static_cast<double>(in.ranges.valueMin));
      s += ':';
      appendFixed(s, static_cast<double>(in.ranges.valueMax));
      break;
  }
  s += "]\n";
}

std::string plotCommand3D(const GnuplotOptions& o, const std::string& path) {
  const std::string file = singleQuoted(path);
  // With neither lines nor points the command is empty, and the script gets no plot line.
  if (o.lines3D && !o.points3D) return "splot " + file + " with lines \n";
  if (!o.lines3D && o.points3D) return "splot " + file + " with points\n";
  if (o.lines3D && o.points3D) return "splot " + file + " with linespoints\n";
  return {};
}

std::string plotCommand2D(const GnuplotOptions& o, const std::string& path) {
  const std::string file = singleQuoted(path);
  std::string parts;
  // The lambda joins the chosen parts with ", " so all of them go into one plot command.
  const auto add = [&](std::string part) {
    parts += parts.empty() ? "" : ", ";
    parts += part;
  };
  // Points, smooth unique and csplines each add their own copy of the file; with none, the command
  // is empty.
  if (o.points2D) add(file);
  if (o.lines2D) add(file + " smooth unique");
  if (o.smoothed2D) add(file + " smooth csplines");
  return parts.empty() ? std::string() : "plot " + parts + "\n";
}

std::string script3D(const TablePlotInput& in, const WorkingValues& w) {
  const GnuplotOptions& o = in.options;
  const Evaluation e = in.evaluation;
  // The parametric and dgrid3d settings let gnuplot grid the scattered X Y Z points into a
  // surface.
  std::string s = "set parametric\n";
  s += "set dgrid3d ";
  appendInt(s, o.dgrid3dRows);
  s += ',';
  appendInt(s, o.dgrid3dColumns);
  s += ',';
  appendInt(s, o.dgrid3dNorm);
  s += "\nset view ";
  appendInt(s, o.rotationX);
  s += ',';
  appendInt(s, o.rotationZ);
  s += ',';
  appendFixed(s, static_cast<double>(o.overallScale));
  s += ',';
  appendFixed(s, static_cast<double>(o.zAxisScale));
  s += '\n';
  appendSwitch(s, o.grid, "set grid\n", "set nogrid\n");
  appendSwitch(s, o.hiddenLines, "set hidden3d\n", "set nohidden3d\n");
  appendSwitch(s, o.key, "set key\n", "set nokey\n");
  appendSwitch(s, o.contours, "set contour surface\n", "set nocontour\n");
  s += "set xlabel \"" + scriptText(o.xAxisTitle, in.encoding) + "\"\n";
  s += "set ylabel \"" + scriptText(o.yAxisTitle, in.encoding) + "\"\n";
  // The title reports the smallest and largest value with the X and Y of the rows take() chose.
  s += "set title \"" + scriptText(o.title, in.encoding) + " (min=";
  appendNumber(s, w.smallestValue, e);
  s += " za X=";
  appendInt(s, w.smallestRow->x);
  s += ",Y=";
  appendInt(s, w.smallestRow->y);
  s += "; max=";
  appendNumber(s, w.largestValue, e);
  s += " za X=";
  appendInt(s, w.largestRow->x);
  s += ",Y=";
  appendInt(s, w.largestRow->y);
  s += ")\"\n";
  appendRange(s, "z", in);
  // The tic steps in integer division; a step of 0 is written as it comes out.
  s += "set xtics ";
  appendInt(s, w.smallestX);
  s += ',';
  appendInt(s, ticStep(w.smallestX, w.largestX, w.xVariations));
  s += ',';
  appendInt(s, w.largestX);
  s += "\nset ytics ";
  appendInt(s, w.smallestY);
  s += ',';
  appendInt(s, ticStep(w.smallestY, w.largestY, w.yVariations));
  s += ',';
  appendInt(s, w.largestY);
  s += '\n';
  const std::string plot = plotCommand3D(o, in.dataPath);
  s += plot;
  // terminalLines receives the plot command, and its returned text follows that command.
  if (in.terminalLines) s += in.terminalLines(plot);
  return s;
}

std::string script2D(const TablePlotInput& in, const WorkingValues& w, bool xConstant) {
  const GnuplotOptions& o = in.options;
  const Evaluation e = in.evaluation;
  std::string s;
  appendSwitch(s, o.grid, "set grid\n", "set nogrid\n");
  appendSwitch(s, o.key, "set key\n", "set nokey\n");
  // When X is constant the horizontal axis shows Y, so Y's title labels it.
  s += "set xlabel \"" + scriptText(xConstant ? o.yAxisTitle : o.xAxisTitle, in.encoding) + "\"\n";
  // The title names the parameter that stays constant, with its value in the first row.
  s += "set title \"" + scriptText(o.title, in.encoding);
  if (xConstant) {
    // Every taken row shares the constant coordinate, so the first row's value stands for all.
    s += constantParameterFormat(w.firstRow->xParameter);
    appendInt(s, w.firstRow->x);
  } else {
    s += constantParameterFormat(w.firstRow->yParameter);
    appendInt(s, w.firstRow->y);
  }
  s += " (min=";
  appendNumber(s, w.smallestValue, e);
  s += " za X=";
  // The coordinate printed after "za X=" is the horizontal one of the 2D plot.
  appendInt(s, xConstant ? w.smallestRow->y : w.smallestRow->x);
  s += "; max=";
  appendNumber(s, w.largestValue, e);
  s += " za X=";
  appendInt(s, xConstant ? w.largestRow->y : w.largestRow->x);
  s += ")\"\n";
  appendRange(s, "y", in);
  const std::string plot = plotCommand2D(o, in.dataPath);
  s += plot;
  if (in.terminalLines) s += in.terminalLines(plot);
  return s;
}

}  // namespace

std::optional<std::string> tablePlotRefusal(std::size_t rowCount, const PlotRanges& ranges) {
  // A table of 0 or 1 rows is refused.
  if (rowCount <= 1) return std::string(kPlotNeedsTwoRows);
  // Only a lower bound above its upper refuses; equal bounds pass and later force 2D.
  if (ranges.xMax < ranges.xMin || ranges.yMax < ranges.yMin || ranges.valueMax < ranges.valueMin)
    return std::string(kPlotLowerAboveUpper);
  return std::nullopt;
}

TablePlotResult buildTablePlot(const TablePlotInput& in) {
  // 1-2. Refusals before anything is written.
  if (auto refusal = tablePlotRefusal(in.rows.size(), in.ranges)) return {std::nullopt, *refusal};

  // 5. First pass: the rows that pass the filters, with the working values.
  WorkingValues w;
  TablePlot plot;
  for (const TableRow& row : in.rows) {
    // Filtering and take() run together, so the data lines and WorkingValues describe the same
    // rows.
    if (!passesFilters(row, in)) continue;
    take(w, row, in.evaluation);
    appendInt(plot.data, row.x);
    plot.data += ' ';
    appendInt(plot.data, row.y);
    plot.data += ' ';
    appendValue(plot.data, row, in.evaluation);
    plot.data += '\n';
  }
  // 6.
  if (w.rows <= 1) return {std::nullopt, kPlotTooFewPoints};

  // 7-8. 3D when both vary in the data and in the range fields.
  const PlotRanges& r = in.ranges;
  // Worked: X 10 to 30 and Y 5 to 8 with matching ranges give 3D; a Y range of [5, 5] keeps only Y
  // 5 and gives 2D.
  plot.threeD = w.xVariations != 0 && w.yVariations != 0 && r.xMin != r.xMax && r.yMin != r.yMax;
  if (plot.threeD) {
    plot.script = script3D(in, w);
    return {std::move(plot), {}};
  }

  // 9. 2D: the data again, over the coordinate that varies.
  const bool xConstant = w.xVariations == 0 || r.xMin == r.xMax;
  // The 3D data are dropped; the second pass writes the same filtered rows in the same order.
  plot.data.clear();
  int lines = 0;
  for (const TableRow& row : in.rows) {
    if (!passesFilters(row, in)) continue;
    appendInt(plot.data, xConstant ? row.y : row.x);
    plot.data += ' ';
    appendValue(plot.data, row, in.evaluation);
    plot.data += '\n';
    ++lines;
  }
  // The csplines smoothing needs at least three points, so the plot is refused instead.
  if (lines < 3 && in.options.smoothed2D) return {std::nullopt, kPlotSmoothNeedsThree};
  // The first pass's WorkingValues still hold, since both passes apply the same filters.
  plot.script = script2D(in, w, xConstant);
  return {std::move(plot), {}};
}

}  // namespace kelmo
