#pragma once

// The text of every gnuplot command file Kelmo writes, built by pure functions. Builders return
// script text: Kelmo's own words in Windows-1250 (gnuplot is started with `set encoding cp1250`),
// with "\n" line ends, and the names of files and folders as their own bytes, since a Linux file
// name is bytes (UTF-8), not text of the code page. scriptFileBytes() turns script text into the
// bytes of a file (CR LF), as every file Kelmo writes is stored.

#include <string>
#include <string_view>
#include <vector>

#include "core/gnuplot/gnuplot_options.h"

namespace kelmo {

// The file gnuplot's printer terminal writes, in the current directory.
inline constexpr const char* kPrinterFileName = "OUT.PRN";

// Where a plot of formats 1 to 3 is written besides the screen: the folder that gnuplot changes
// to and the file name (without folder) of its `set output` line, as the file system's bytes.
struct OutputTarget {
  std::string directory;
  std::string fileName;
};

// Splits the full path chosen in the save dialog. A file in the root folder keeps "/" as its
// directory, so the `cd` line still names a folder.
OutputTarget splitOutputTarget(std::string_view fullPath);

// A name can stand in a script line only without CR and LF: a line break would end the quoted
// name, and gnuplot would read the rest as a command of its own.
bool fitsOnScriptLine(std::string_view name);

// The pause line that holds a plot on the screen until the user answers, by format.
std::string pauseLine(GnuplotOutputFormat format);

// The lines a plot script carries after its first plot command: the pause, then for formats 1-4
// the terminal, the output and `plotCommand` (script text, a complete line) again. The file
// terminals are not enhanced, so a file shows a title such as "V_POP=50" as the screen does.
std::string terminalLinesAfterPlot(GnuplotOutputFormat format, const OutputTarget& target,
                                   std::string_view plotCommand);

// A separate script that sets the terminal of `format` and replots. Empty for the screen format,
// which writes no terminal script.
std::string terminalScript(GnuplotOutputFormat format, const OutputTarget& target);

// `set title "..."` with its line end; the title is UTF-8.
std::string titleLine(std::string_view title);

// How Kelmo's own words are written into a script: Windows-1250, as in every file Kelmo writes,
// or UTF-8 for a script that says `set encoding utf8` itself.
enum class ScriptEncoding { Windows1250, Utf8 };

// Kelmo's own UTF-8 text as script text.
std::string scriptText(std::string_view utf8,
                       ScriptEncoding encoding = ScriptEncoding::Windows1250);

// Script text with "\n" line ends as file bytes: every "\n" becomes CR LF.
std::string scriptFileBytes(std::string_view text);

// UTF-8 text without names in it as file bytes: Windows-1250 with CR LF.
std::string gnuplotFileBytes(std::string_view utf8Text);

// The file bytes of the script for one run: the title line, then the run's result lines exactly as
// the output file holds them (Windows-1250 bytes, without line ends), each ended by CR LF.
std::string runScriptBytes(std::string_view titleUtf8, const std::vector<std::string>& resultLines);

// Text as a gnuplot string literal: 'single' quotes with a quote doubled, or "double" quotes with
// a backslash before every backslash and double quote. Every name goes in single quotes: gnuplot
// runs backquotes inside double quotes, not inside single ones.
std::string singleQuoted(std::string_view text);
std::string doubleQuoted(std::string_view text);

}  // namespace kelmo
