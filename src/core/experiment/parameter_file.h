#pragma once

// The parameter file (.ul): the experiment between uses of the program. A line-oriented text file
// in Windows-1250 with CR LF line ends; every value line starts with "#", a blank and a key
// letter, which is all the loader looks at (besides the fourth character of the series lines).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/experiment/experiment.h"

namespace kelmo {

// The exact bytes of the parameter file of an experiment. The mode "&Niz eksperimenata 1" is
// written in the series form (min, max, step of P1 to P4); the other two modes in the single
// form (the Max values, P3 and P4 as counts).
std::string parameterFileBytes(const Experiment& experiment);

// Writes the parameter file through a temporary file in the same folder that replaces `path`
// only once it is complete, so a failed write leaves an existing file as it was. An existing file
// that may not be written is refused. On failure returns false and, when `error` is given, a
// description of the failure.
bool writeParameterFile(const std::string& path, const Experiment& experiment,
                        std::string* error = nullptr);

struct LoadResult {
  bool ok = false;      // false: the file could not be read completely; keep the current record
  Experiment record;    // the loaded experiment (mode Series1 for a series file, else Single);
                        // the current record again when !ok
  RunValues runValues;  // V_POP, BR_B, M, BR_MUT as the file set them
  bool series = false;  // the file has series lines ("# vVELPOP" ...)
  std::vector<std::string> messages;  // UTF-8, in the order they are shown; "\r\n" breaks a line
  std::string proposedOutput;         // the output file to propose (see proposedOutputName)
  bool cannotOpen = false;            // the file could not be opened or read (see load below)
  std::optional<int> fileM;           // the count of an "M" line, after its fallback
  std::optional<int> fileBR_MUT;      // the count of a "K_MUT" line, after its fallback
};

// The largest parameter file read: far above any the writer makes (about 60 kB at most).
inline constexpr std::size_t kMaxParameterFileSize = 256 * 1024;

// Loads a parameter file on top of a copy of `current` (what the file does not name stays as it
// is). Values out of range are replaced by their fallbacks, each with its message. The file is
// opened for reading only, without blocking; anything but a regular file of at most
// kMaxParameterFileSize bytes cannot be opened. Lines may end in CR LF, LF or CR alone. The counts
// of "M" and "K_MUT" become the smallest percentages that give them back at P1 max. They are
// checked and counted in the population and selection type the file ends with: a count line
// before the last "V" (or, for "K_MUT", "A") line is read right after it, in the order the writer
// uses, so that what is saved after any load loads back as written. A file that
// cannot be read, or whose bounds lines fall short of its dimension, gives ok == false with the
// message; the caller then keeps its current record. After a successful load the caller applies the
// mode and validates (see validation.h).
LoadResult loadParameterFile(const std::string& path, const Experiment& current,
                             const RunValues& currentRun = RunValues{});

// The output file proposed for a parameter file: a name ending in ".ul" (case-sensitive) gets
// ".izl" instead, any other name gets ".izl" appended.
std::string proposedOutputName(std::string_view path);

// A single-form file runs the counts it names or nothing: the message for an "M" or "K_MUT" count
// of the file that `toRun` (the loaded record, validated) would not run, or nothing.
std::optional<std::string> countNotReproduced(const LoadResult& loaded, const Experiment& toRun);

}  // namespace kelmo
