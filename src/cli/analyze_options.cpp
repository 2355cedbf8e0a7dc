/*
 * Turns the kelmo-analyze command line into an AnalyzeOptions value, or into an error message for
 * the caller to print. parseAnalyzeOptions walks the arguments once and takes option values
 * through takeOptionValue. It keeps --fix and --observe only as raw text and splits and checks
 * them after the loop, so their place on the command line does not matter. The helpers in the
 * anonymous namespace parse parameter names, comma lists, whole numbers, MIN:MAX pairs and file
 * extensions. The closing checks refuse options that do not go together, so a returned value
 * without help names an output file, and --plot, --script and --value-range only come with a
 * table.
 */
#include "cli/analyze_options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cli/option_value.h"

namespace kelmo {

// The option list and exit statuses here describe the checks parseAnalyzeOptions makes below, so a
// change to one needs the same change in the other.
const char* const kAnalyzeUsage =
    "Usage: kelmo-analyze OUTPUT.izl [--by hits|speed|mean] [--format text|csv|json]\n"
    "                     [--fix P=V,P=V --observe P,P [--plot FILE] [--value-range MIN:MAX]\n"
    "                      [--script NAME]]\n"
    "       kelmo-analyze OUTPUT.izl --report REPORT.html [-u EXPERIMENT.ul] [--by ...]\n"
    "\n"
    "Ranks the parameter combinations of a series in an output file (.izl) written by kelmo or\n"
    "kelmo-run, or tabulates them over two parameters with the other two fixed, or writes a\n"
    "report of the whole sweep. Only combinations whose #ANA lines were written take part (a\n"
    "last run cut off before them leaves its combination out). P is one of V_POP, BR_B, M,\n"
    "BR_MUT.\n"
    "\n"
    "  --by hits|speed|mean  the evaluation: hits ranks by the share of runs that hit the\n"
    "                        optimum (#ANA1, largest first), speed by the mean hit iteration\n"
    "                        (#ANA2, smallest first, combinations without a hit last), mean by\n"
    "                        the mean best value (#ANA3, largest first); default: hits.\n"
    "                        Equal values are ordered by V_POP*1000+BR_B*100+M*10+BR_MUT.\n"
    "  --fix P=V,P=V         fix two parameters at these values ...\n"
    "  --observe P,P         ... and tabulate the other two, as X and Y, sorted by X*100+Y\n"
    "  --format FORMAT       text (default): the list or table as the analysis window shows it;\n"
    "                        csv: the header V_POP,BR_B,M,BR_MUT,runs,ANA1,ANA2,ANA3,hit_low,\n"
    "                        hit_high and one row per combination; json: the same fields per\n"
    "                        combination. hit_low and hit_high are the 95 % Wilson score\n"
    "                        interval of the hit share (hits = ANA1 x runs, rounded).\n"
    "  --plot FILE           draw the table with gnuplot into FILE: .png, .svg or .eps; a 3D\n"
    "                        surface, or a 2D curve when one observed parameter has one value.\n"
    "                        FILE is written as kelmo-run writes its output: through a link to\n"
    "                        the linked file; a directory, a FIFO or a file that may not be\n"
    "                        written is refused\n"
    "  --value-range MIN:MAX the value range of a --by mean plot, as the analysis window's value\n"
    "                        Min and Max fields; default: the smallest and largest mean, to two\n"
    "                        decimals (equal ones give gnuplot an empty range)\n"
    "  --script NAME         write NAME.plt and NAME.dat: the plot script and data file of the\n"
    "                        table as the analysis window writes them (default options, screen\n"
    "                        output; Windows-1250 text), to edit and show as the window does:\n"
    "                        GNUTERM='qt noenhanced' gnuplot -persist -e 'set encoding cp1250'\n"
    "                        NAME.plt\n"
    "  --report FILE         write the sweep report: one self-contained HTML page with the\n"
    "                        file's header, the combinations ranked as --by ranks them (hit share\n"
    "                        with its Wilson interval), the main effect of every varied\n"
    "                        parameter with a chi-square test (Holm-corrected p-values), heatmaps\n"
    "                        of every pair of varied parameters and the CSV as a download\n"
    "  -u FILE               with --report: describe the experiment of this parameter file (.ul)\n"
    "                        in the report's header\n"
    "  --help                show this text\n"
    "\n"
    "gnuplot is taken from PATH. Exit status: 0 done, 1 input/output failure (a file that\n"
    "cannot be read or written, gnuplot that cannot run), 2 bad arguments, an output file\n"
    "whose contents the reader refuses, a parameter file the loader refuses, or a table that\n"
    "cannot be plotted.\n";

namespace {

// Searches the kParameterCount parameters in order for the one whose field name equals name
// exactly; the comparison is case-sensitive, so "BR_B" matches and "br_b" gives nullopt.
std::optional<Parameter> parameterNamed(std::string_view name) {
  for (int p = 0; p < kParameterCount; ++p)
    if (parameterFieldName(static_cast<Parameter>(p)) == name) return static_cast<Parameter>(p);
  return std::nullopt;
}

// Keeps every piece between separators, empty ones included: "a,,b" gives three parts, "a,b," also
// three, and "" one empty part; the exact-count checks on --fix and --observe rely on this.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    // When end is npos, end - start is still huge and substr clamps it to the rest of the text, so
    // the last piece needs no special case.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Accepts only a base-10 integer that fills the whole text and fits in 32 bits: "12" gives 12,
// while "", "12x", " 12" and "3000000000" give nullopt.
std::optional<std::int32_t> wholeNumber(std::string_view text) {
  // The copy gives strtol the terminating NUL that a string_view need not have.
  const std::string copy(text);
  if (copy.empty()) return std::nullopt;
  char* end = nullptr;
  // errno is cleared first so that the check below sees only a range error set by this strtol
  // call.
  errno = 0;
  const long value = std::strtol(copy.c_str(), &end, 10);
  // strtol skips leading blanks, so "M= 5" would pass the end check; the blank search is what
  // rejects it.
  if (*end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX ||
      copy.find_first_of(" \t") != std::string::npos)
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// "MIN:MAX", two finite numbers.
std::optional<std::pair<float, float>> numberPair(std::string_view text) {
  // Only the first colon splits: "1:2:3" leaves "2:3" as the high side, which fails the end check.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto number = [](std::string_view part) -> std::optional<float> {
    const std::string copy(part);
    // strtof would skip leading whitespace, so it is refused by hand; an empty side, as in ":5",
    // is refused here too.
    if (copy.empty() || std::isspace(static_cast<unsigned char>(copy[0]))) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(copy.c_str(), &end);
    // Refuses trailing text, values strtof reports as out of range, and the written forms of
    // infinity or NaN, which strtof accepts.
    if (*end != '\0' || errno != 0 || !std::isfinite(value)) return std::nullopt;
    return value;
  };
  const auto low = number(text.substr(0, colon));
  const auto high = number(text.substr(colon + 1));
  // No order is required between the two numbers: "5:1" is returned as the pair (5, 1).
  if (!low || !high) return std::nullopt;
  return std::pair{*low, *high};
}

// Case-insensitive suffix test that needs at least one character before the extension: "plot.PNG"
// matches ".png", but ".png" alone does not. extension must be given in lower case, because only
// the path side is folded.
bool hasExtension(std::string_view path, std::string_view extension) {
  if (path.size() <= extension.size()) return false;
  const std::string_view tail = path.substr(path.size() - extension.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != extension[i]) return false;
  return true;
}

}  // namespace

std::optional<AnalyzeOptions> parseAnalyzeOptions(int argc, const char* const* argv,
                                                  std::string& error) {
  AnalyzeOptions options;
  std::string fix, observe;
  bool haveFix = false, haveObserve = false, formatGiven = false;
  // fail stores the message and yields nullopt, which converts to the function's return type at
  // each "return fail(...)".
  const auto fail = [&](std::string message) {
    error = std::move(message);
    return std::nullopt;
  };
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // When a value is missing, takeOptionValue returns false with error as its output, so the
    // branches below return nullopt without a message of their own.
    const auto value = [&](std::string& target) {
      return takeOptionValue(i, argc, argv, target, error);
    };
    std::string text;
    // A repeated --by or --format keeps the last value, because each accepted one overwrites the
    // field.
    if (arg == "--by") {
      if (!value(text)) return std::nullopt;
      if (text == "hits")
        options.evaluation = Evaluation::Hits;
      else if (text == "speed")
        options.evaluation = Evaluation::Speed;
      else if (text == "mean")
        options.evaluation = Evaluation::Mean;
      else
        return fail("--by needs hits, speed or mean, not '" + text + "'");
    } else if (arg == "--format") {
      if (!value(text)) return std::nullopt;
      // An explicit --format counts even when it is text, the default, so the --report check below
      // can still refuse it.
      formatGiven = true;
      if (text == "text")
        options.format = AnalyzeFormat::Text;
      else if (text == "csv")
        options.format = AnalyzeFormat::Csv;
      else if (text == "json")
        options.format = AnalyzeFormat::Json;
      else
        return fail("--format needs text, csv or json, not '" + text + "'");
    } else if (arg == "--fix") {
      if (!value(fix)) return std::nullopt;
      // Only the raw text is kept here; it is split and checked after the loop, when it is known
      // whether --observe was given too.
      haveFix = true;
    } else if (arg == "--observe") {
      if (!value(observe)) return std::nullopt;
      haveObserve = true;
    } else if (arg == "--plot") {
      if (!value(options.plotFile)) return std::nullopt;
      // An empty value is refused because the later checks read an empty plotFile as no --plot at
      // all; the same holds for --script, --report and -u below.
      if (options.plotFile.empty()) return fail("--plot needs a file name");
    } else if (arg == "--value-range") {
      if (!value(text)) return std::nullopt;
      options.valueRange = numberPair(text);
      if (!options.valueRange)
        return fail("--value-range needs MIN:MAX, two numbers, not '" + text + "'");
    } else if (arg == "--script") {
      if (!value(options.scriptName)) return std::nullopt;
      if (options.scriptName.empty()) return fail("--script needs a name");
    } else if (arg == "--report") {
      if (!value(options.reportFile)) return std::nullopt;
      if (options.reportFile.empty()) return fail("--report needs a file name");
    } else if (arg == "-u") {
      if (!value(options.experimentFile)) return std::nullopt;
      if (options.experimentFile.empty()) return fail("-u needs a parameter file");
    } else if (arg == "--help" || arg == "-h") {
      // The loop does not stop at help, so an unknown argument after --help still makes parsing
      // fail.
      options.help = true;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return fail("unknown argument '" + std::string(arg) + "'");
    } else if (options.outputFile.empty()) {
      options.outputFile = arg;
    } else {
      // A second argument that is not an option is refused instead of replacing the first output
      // file.
      return fail("only one output file can be analysed, not also '" + std::string(arg) + "'");
    }
  }
  // With help set, none of the later checks apply, so "--help" alone succeeds without an output
  // file.
  if (options.help) return options;
  if (options.outputFile.empty()) return fail("the output file OUTPUT.izl is needed");

  // The table: two fixed parameters with values and the two others observed.
  if (haveFix != haveObserve) return fail("--fix and --observe go together");
  // Past the check above, haveObserve equals haveFix, so both raw texts are present here.
  if (haveFix) {
    options.table = true;
    // used is shared by both lists, so each parameter may appear only once across --fix and
    // --observe together: "--fix M=1,BR_B=2 --observe M,V_POP" fails on M as named twice.
    bool used[kParameterCount] = {};
    // take writes its own message to error and returns nullopt, so each caller only has to return
    // nullopt.
    const auto take = [&](std::string_view name, const char* what) -> std::optional<Parameter> {
      const auto parameter = parameterNamed(name);
      if (!parameter) {
        error = std::string(what) + ": '" + std::string(name) +
                "' is not one of V_POP, BR_B, M, BR_MUT";
        return std::nullopt;
      }
      if (used[static_cast<int>(*parameter)]) {
        error = std::string(what) + ": " + std::string(name) + " is named twice";
        return std::nullopt;
      }
      used[static_cast<int>(*parameter)] = true;
      return parameter;
    };
    const auto fixes = split(fix, ',');
    // The text needs exactly two entries: "M=1" gives one part and "M=1,BR_B=2," gives three, and
    // both are refused.
    if (fixes.size() != 2) return fail("--fix needs two parameters, as P=V,P=V");
    for (std::size_t k = 0; k < 2; ++k) {
      // Only the first '=' splits, so "M=1=2" leaves "1=2", which wholeNumber refuses.
      const std::size_t equals = fixes[k].find('=');
      if (equals == std::string_view::npos)
        return fail("--fix needs P=V, not '" + std::string(fixes[k]) + "'");
      // The name is checked before the number, so an unknown or repeated name is reported even
      // when the value is also bad.
      const auto parameter = take(fixes[k].substr(0, equals), "--fix");
      if (!parameter) return std::nullopt;
      const auto number = wholeNumber(fixes[k].substr(equals + 1));
      if (!number)
        return fail("--fix needs a whole number after " +
                    std::string(fixes[k].substr(0, equals + 1)));
      // fixed and fixedValues share the index k, in the order the pairs were written.
      options.fixed[k] = *parameter;
      options.fixedValues[k] = *number;
    }
    const auto observes = split(observe, ',');
    if (observes.size() != 2) return fail("--observe needs two parameters, as P,P");
    for (std::size_t k = 0; k < 2; ++k) {
      const auto parameter = take(observes[k], "--observe");
      if (!parameter) return std::nullopt;
      // observed[0] becomes the table's X and observed[1] its Y, in the order --observe names
      // them.
      options.observed[k] = *parameter;
    }
  }

  // The report covers the whole sweep, so a table, a format, a plot or a script given with it is
  // refused.
  if (!options.reportFile.empty() &&
      (options.table || formatGiven || !options.plotFile.empty() || !options.scriptName.empty()))
    return fail(
        "--report writes the whole report: it does not go with --fix, --observe, "
        "--format, --plot or --script");
  // -u is only read for the report's header, so it needs --report.
  if (!options.experimentFile.empty() && options.reportFile.empty())
    return fail("-u describes the experiment in the report: give --report as well");
  // --plot, --script and --value-range draw or describe the table, so they need --fix and
  // --observe.
  if (!options.table &&
      (!options.plotFile.empty() || !options.scriptName.empty() || options.valueRange))
    return fail(
        "--plot, --script and --value-range draw the table: give --fix and --observe as "
        "well");
  // Only the three extensions named in the usage text pass, in any letter case, as hasExtension
  // folds the path's letters.
  if (!options.plotFile.empty() && !hasExtension(options.plotFile, ".png") &&
      !hasExtension(options.plotFile, ".svg") && !hasExtension(options.plotFile, ".eps"))
    return fail("--plot writes .png, .svg or .eps files, not '" + options.plotFile + "'");
  // The script names its data file inside one line: a line break would split it.
  if (options.scriptName.find_first_of("\r\n") != std::string::npos ||
      options.plotFile.find_first_of("\r\n") != std::string::npos)
    return fail("file names with line breaks cannot be used");
  return options;
}

}  // namespace kelmo
