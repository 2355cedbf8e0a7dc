#pragma once

// The result-line language. Upper-case codes: R iteration ("%4d"), F fitness ("%f"), V next
// variable ("%f"), W next gene in binary, B current gene in binary, L current gene ("%d"),
// D project name, N line end, $n[...] repeat a group n times joined by "+". "." or the end of the
// text ends the line; every other character is written as it is.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine/jedinka.h"
#include "core/engine/run_hooks.h"

namespace kelmo {

struct PrintContext {
  int DIM;
  int BR_B;
  int iteration;
  std::string_view projectName;
};

// Writes one result line (ending with "\n"; inner line ends are "\n" too) for the individual to
// the sink, in pieces of about kLinePieceSize bytes, so memory stays flat however often a group
// repeats. `buffer` holds a piece (reused between lines). A V beyond the last variable ends the
// line there and gives false; `checkPrintFormat` rejects such formats before a run starts. When
// the sink refuses a piece the rest of the line is not written.
bool writeResultLine(ResultSink& sink, std::string& buffer, std::string_view format,
                     const CJedinka& individual, const PrintContext& context);

// The same line appended to a string (for lines known to be short).
void appendResultLine(std::string& out, std::string_view format, const CJedinka& individual,
                      const PrintContext& context);

inline constexpr std::size_t kLinePieceSize = 4096;

// True when interpreting the format with `dim` variables never reaches a V beyond the last one.
bool checkPrintFormat(std::string_view format, int dim);

// The most characters one code can write: "%f" of any double (a minus, 309 digits, the point
// and six decimals), "%d" of any 32-bit integer.
inline constexpr std::uint64_t kWidestFixed = 317;
inline constexpr std::uint64_t kWidestInt = 11;

// What the longest result line of a format can hold, whatever the individual: the largest
// iteration, the most bits per variable and the length of the project name.
struct LineLimits {
  int maxIteration = 0;
  int maxBits = 0;
  std::uint64_t projectNameLength = 0;
};

// An upper bound on the length of any result line the format writes (its inner line ends counted
// as characters, the final one not), so also on any line of it in a file. Without repeated
// groups a format of 1023 characters stays below 1023 x kWidestFixed bytes (with the project
// name's length for D), but a group may repeat up to 2147483647 times: the bound saturates at
// the largest 64-bit value rather than overflow.
std::uint64_t longestResultLine(std::string_view format, const LineLimits& limits);

inline constexpr const char* kPrintFormatError = "greska u nacinu ispisa! (br_v>=DIM)";

}  // namespace kelmo
