// The print format: the check made before a run against the writer that runs. Input: one byte
// for the number of variables, one for the bits per variable, then the format.
//
// A format the check accepts never reaches a V beyond the last variable in the writer, and one it
// refuses does (unless the line was cut off first). Written in pieces, a line is the same as
// written whole, and no piece is larger than a few kilobytes. No line is longer than the bound
// that --resume derives from the format.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/engine/print_format.h"

namespace {

constexpr std::size_t kMaxLine = 1 << 16;  // longer lines are cut off here

struct Pieces : kelmo::ResultSink {
  std::string line;
  std::size_t largest = 0;
  bool cut = false;
  bool linePiece(std::string_view piece) override {
    largest = std::max(largest, piece.size());
    if (line.size() + piece.size() > kMaxLine) {
      cut = true;
      return false;
    }
    line.append(piece);
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelmo;
  if (size < 2 || size > 2 + 1023) return 0;
  const int dim = 1 + data[0] % kMaxDim;
  const int bits = 1 + data[1] % 31;
  const std::string_view format(reinterpret_cast<const char*>(data + 2), size - 2);

  CJedinka individual;
  for (int i = 0; i < kMaxDim; ++i) {
    individual.genes[i] = (0x9E3779B9u * static_cast<unsigned>(i + 1)) & ((1u << bits) - 1);
    individual.x[i] = -1.0 + 0.05 * i;
  }
  individual.fitness = 0.75;
  const PrintContext context{dim, bits, 12, "projekt.ul"};

  Pieces sink;
  std::string buffer;
  const bool complete = writeResultLine(sink, buffer, format, individual, context);
  const bool accepted = checkPrintFormat(format, dim);
  if (accepted && !complete) std::abort();
  if (!accepted && complete && !sink.cut) std::abort();
  if (sink.largest > kLinePieceSize + 512) std::abort();
  // The line without its line end, even with the widest numbers, never passes the bound.
  const std::uint64_t bound = longestResultLine(format, LineLimits{12, bits, 10});
  if (sink.cut ? bound < kMaxLine : sink.line.size() - 1 > bound) std::abort();
  if ((data[0] & 0x80) && !sink.cut) {
    CJedinka widest = individual;
    widest.x.fill(-1.7976931348623157e308);
    widest.fitness = -1.7976931348623157e308;
    std::string line;
    appendResultLine(line, format, widest, context);
    if (line.size() - 1 > bound) std::abort();
  }
  if (!sink.cut) {
    std::string whole;
    appendResultLine(whole, format, individual, context);
    if (whole != sink.line) std::abort();
  }
  return 0;
}
