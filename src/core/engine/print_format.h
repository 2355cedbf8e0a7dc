#pragma once

// The result-line language. Upper-case codes: R iteration ("%4d"), F fitness ("%f"), V next
// variable ("%f"), W next gene in binary, B current gene in binary, L current gene ("%d"),
// D project name, N line end, $n[...] repeat a group n times joined by "+". "." or the end of the
// text ends the line; every other character is written as it is.

#include <string>
#include <string_view>

#include "core/engine/jedinka.h"

namespace kelmo {

struct PrintContext {
  int DIM;
  int BR_B;
  int iteration;
  std::string_view projectName;
};

// Appends one result line (ending with "\n"; inner line ends are "\n" too) for the individual.
// A V beyond the last variable ends the line there; `checkPrintFormat` rejects such formats
// before a run starts.
void appendResultLine(std::string& out, std::string_view format, const CJedinka& individual,
                      const PrintContext& context);

// True when interpreting the format with `dim` variables never reaches a V beyond the last one.
bool checkPrintFormat(std::string_view format, int dim);

inline constexpr const char* kPrintFormatError = "greska u nacinu ispisa! (br_v>=DIM)";

}  // namespace kelmo
