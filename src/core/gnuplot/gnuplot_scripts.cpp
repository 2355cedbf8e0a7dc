/*
 * Builds the gnuplot command text for terminals and plots, and the byte form of the script files.
 * terminalLines is the shared core: terminalLinesAfterPlot puts it after a pause and repeats the
 * plot command, and terminalScript puts it before a replot, each with its own cgm point size.
 * Kelmo's own words pass through scriptText to reach the code page, while folder and file names go
 * through singleQuoted unconverted. scriptFileBytes then turns each "\n" into CR LF for the file.
 */
#include "core/gnuplot/gnuplot_scripts.h"

#include "core/common/cp1250.h"
#include "core/runner/output_file.h"

namespace kelmo {

namespace {

// The terminal and output lines of formats 1 to 4. The plot scripts draw cgm at 8 points, the
// terminal scripts at 6. The eps terminal stands for the vector terminal gnuplot no longer has.
// Text is plain in every file (the cgm terminal has no enhanced mode to turn off).
std::string terminalLines(GnuplotOutputFormat format, const OutputTarget& target, int cgmPoints) {
  std::string out;
  // The printer file is written to the current directory, so only the file formats change folder
  // first.
  if (format != GnuplotOutputFormat::Printer) out += "cd " + singleQuoted(target.directory) + "\n";
  switch (format) {
    case GnuplotOutputFormat::Cgm:
      out += "set terminal cgm solid 'Arial Bold' " + std::to_string(cgmPoints) + "\n";
      break;
    case GnuplotOutputFormat::Gif:
      out += "set terminal gif noenhanced\n";
      break;
    case GnuplotOutputFormat::Eps:
      out += "set terminal postscript eps color noenhanced\n";
      break;
    case GnuplotOutputFormat::Printer:
      out += "set terminal pcl5 noenhanced\n";
      // The printer case returns here because its output line names the fixed printer file, not
      // the chosen target.
      return out + "set output " + doubleQuoted(kPrinterFileName) + "\n";
    case GnuplotOutputFormat::Screen:
      // Screen output needs neither a terminal line nor an output line.
      return {};
  }
  return out + "set output " + singleQuoted(target.fileName) + "\n";
}

}  // namespace

OutputTarget splitOutputTarget(std::string_view fullPath) {
  const std::size_t slash = fullPath.rfind('/');
  // A bare name such as "plot.gif" gives an empty directory and the whole text as the file name.
  if (slash == std::string_view::npos) return {{}, std::string(fullPath)};
  OutputTarget target{std::string(fullPath.substr(0, slash)),
                      std::string(fullPath.substr(slash + 1))};
  // "/plot.gif" splits at index 0 into "" and "plot.gif", and the empty folder becomes "/".
  if (target.directory.empty()) target.directory = "/";
  return target;
}

bool fitsOnScriptLine(std::string_view name) {
  return name.find_first_of("\r\n") == std::string_view::npos;
}

std::string pauseLine(GnuplotOutputFormat format) {
  switch (format) {
    case GnuplotOutputFormat::Screen:
      return "pause -1 \"Pritisnite OK za nastavak\"\n";
    case GnuplotOutputFormat::Cgm:
      return "pause -1 \"OK - ispis u .cgm datoteku, Cancel - povratak bez ispisa\"\n";
    case GnuplotOutputFormat::Gif:
      return "pause -1 \"OK - ispis u .gif datoteku, Cancel - povratak bez ispisa\"\n";
    case GnuplotOutputFormat::Eps:
      return "pause -1 \"OK - ispis u .eps datoteku, Cancel - povratak bez ispisa\"\n";
    case GnuplotOutputFormat::Printer:
      // Only this message holds a letter outside ASCII, so only it is converted to the script's
      // code page.
      return scriptText("pause -1 \"OK - ispis na pisač, Cancel - povratak bez ispisa\"\n");
  }
  // Reached only for a value outside the enumerators.
  return {};
}

std::string terminalLinesAfterPlot(GnuplotOutputFormat format, const OutputTarget& target,
                                   std::string_view plotCommand) {
  std::string out = pauseLine(format);
  if (format == GnuplotOutputFormat::Screen) return out;
  out += terminalLines(format, target, 8);
  out += plotCommand;
  return out;
}

std::string terminalScript(GnuplotOutputFormat format, const OutputTarget& target) {
  if (format == GnuplotOutputFormat::Screen) return {};
  return terminalLines(format, target, 6) + "replot\n";
}

std::string titleLine(std::string_view title) {
  return "set title " + doubleQuoted(scriptText(title)) + "\n";
}

std::string scriptText(std::string_view utf8, ScriptEncoding encoding) {
  return encoding == ScriptEncoding::Utf8 ? std::string(utf8) : utf8ToCp1250(utf8);
}

std::string scriptFileBytes(std::string_view text) {
  std::string bytes;
  appendCrlf(bytes, text);
  return bytes;
}

std::string gnuplotFileBytes(std::string_view utf8Text) {
  return scriptFileBytes(scriptText(utf8Text));
}

std::string runScriptBytes(std::string_view titleUtf8,
                           const std::vector<std::string>& resultLines) {
  // The title is Kelmo's own text, so it is converted and given CR LF. The result lines are
  // already the file's bytes, so they are appended untouched, each with its own CR LF.
  std::string bytes = scriptFileBytes(titleLine(titleUtf8));
  for (const std::string& line : resultLines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

std::string singleQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    // A quote is written twice, so it's becomes 'it''s'.
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string doubleQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace kelmo
