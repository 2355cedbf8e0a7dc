#pragma once

// The text of every gnuplot command file Kelmo writes, built by pure functions. Builders return
// UTF-8 text with "\n" line ends; gnuplotFileBytes() turns such text into the bytes of a file
// (Windows-1250, CR LF), as every file Kelmo writes is stored.

#include <string>
#include <string_view>
#include <vector>

#include "core/gnuplot/gnuplot_options.h"

namespace kelmo {

// The file gnuplot's printer terminal writes, in the current directory.
inline constexpr const char* kPrinterFileName = "OUT.PRN";

// Where a plot of formats 1 to 3 is written besides the screen: the folder that gnuplot changes
// to and the file name (without folder) of its `set output` line. UTF-8.
struct OutputTarget {
  std::string directory;
  std::string fileName;
};

// Splits the full path chosen in the save dialog. A file in the root folder keeps "/" as its
// directory, so the `cd` line still names a folder.
OutputTarget splitOutputTarget(std::string_view fullPath);

// The pause line that holds a plot on the screen until the user answers, by format.
std::string pauseLine(GnuplotOutputFormat format);

// The lines a plot script carries after its first plot command: the pause, then for formats 1-4
// the terminal, the output and `plotCommand` again (a complete line, with its "\n").
std::string terminalLinesAfterPlot(GnuplotOutputFormat format, const OutputTarget& target,
                                   std::string_view plotCommand);

// A separate script that sets the terminal of `format` and replots. Empty for the screen format,
// which writes no terminal script.
std::string terminalScript(GnuplotOutputFormat format, const OutputTarget& target);

// `set title "..."` with its line end.
std::string titleLine(std::string_view title);

// UTF-8 text with "\n" line ends as file bytes: Windows-1250 with CR LF.
std::string gnuplotFileBytes(std::string_view utf8Text);

// The file bytes of the script for one run: the title line, then the run's result lines exactly as
// the output file holds them (Windows-1250 bytes, without line ends), each ended by CR LF.
std::string runScriptBytes(std::string_view titleUtf8, const std::vector<std::string>& resultLines);

// Text as a gnuplot string literal: 'single' quotes with a quote doubled, or "double" quotes with
// a backslash before every backslash and double quote. Ordinary names come out unchanged.
std::string singleQuoted(std::string_view text);
std::string doubleQuoted(std::string_view text);

}  // namespace kelmo
