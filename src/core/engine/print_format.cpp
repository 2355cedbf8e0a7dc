#include "core/engine/print_format.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/common/number_text.h"

namespace kelmo {
namespace {

// The repeat count after "$": optional blanks, sign and digits; below 1 counts as 1.
int readRepeatCount(std::string_view format, std::size_t& pos) {
  int count = 0;
  std::size_t used = 0;
  if (!scanInt(format.substr(pos), count, &used)) count = 0;
  pos += used;
  return count < 1 ? 1 : count;
}

void appendBinary(std::string& out, std::uint32_t gene, int bits) {
  for (int i = 0; i < bits; ++i) out += ((gene >> (bits - 1 - i)) & 1u) ? '1' : '0';
}

// Where the interpreter writes: a buffer that goes to the sink whenever it holds a piece (or
// straight into a string when there is no sink).
class LineOut {
 public:
  LineOut(std::string& buffer, ResultSink* sink) : buffer_(buffer), sink_(sink) {}
  std::string& text() { return buffer_; }
  // Hands a full piece (or, with `all`, whatever is left) to the sink. False once it refused one.
  bool pass(bool all = false) {
    if (!sink_ || !ok_ || buffer_.empty() || (!all && buffer_.size() < kLinePieceSize)) return ok_;
    ok_ = sink_->linePiece(buffer_);
    buffer_.clear();
    return ok_;
  }

 private:
  std::string& buffer_;
  ResultSink* sink_;
  bool ok_ = true;
};

// Walks the format once. With `out` null nothing is written: the walk only looks for a V beyond
// the last variable, and a repeated group body that no longer moves the variable counter (or has
// already run past the last variable once) is not walked again, so huge counts cost nothing.
// Returns false when a V beyond the last variable is reached.
bool interpret(std::string_view format, const CJedinka* individual, const PrintContext& context,
               LineOut* line) {
  std::string* out = line ? &line->text() : nullptr;
  const int dim = context.DIM;
  int brV = 0;
  int count = 1;
  std::size_t groupStart = 0;
  bool groupSeen = false;
  int brVAtPassStart = 0;
  int passesPastEnd = 0;

  std::size_t pos = 0;
  while (pos < format.size()) {
    if (line && !line->pass()) return true;  // the destination failed: the line ends here
    const char c = format[pos++];
    if (c == '.') break;
    switch (c) {
      case 'R':
        if (out) appendIntPadded(*out, context.iteration, 4);
        break;
      case 'F':
        if (out) appendFixed(*out, individual->fitness);
        break;
      case 'V':
        if (brV >= dim) return false;
        if (out) appendFixed(*out, individual->x[brV]);
        ++brV;
        break;
      case 'W':
      case 'B':
        if (out) appendBinary(*out, brV < dim ? individual->genes[brV] : 0u, context.BR_B);
        if (c == 'W') ++brV;
        break;
      case 'L':
        if (out) appendInt(*out, brV < dim ? static_cast<std::int32_t>(individual->genes[brV]) : 0);
        break;
      case 'D':
        if (out) out->append(context.projectName);
        break;
      case 'N':
        if (out) *out += '\n';
        break;
      case '$': {
        count = readRepeatCount(format, pos);
        const std::size_t bracket = format.find('[', pos);
        if (bracket == std::string_view::npos) {
          pos = format.size();  // no group follows: the line ends here
        } else {
          pos = bracket;
        }
        break;
      }
      case '[':
        groupStart = pos;
        groupSeen = true;
        brVAtPassStart = brV;
        passesPastEnd = 0;
        break;
      case ']': {
        if (!groupSeen) break;
        if (count < 1) count = 1;
        --count;
        if (count == 0) break;
        if (!out) {
          if (brV >= dim) ++passesPastEnd;
          if (brV == brVAtPassStart || passesPastEnd > 1) {
            count = 0;  // the remaining passes change nothing
            break;
          }
          brVAtPassStart = brV;
        }
        if (out) *out += '+';
        pos = groupStart;
        break;
      }
      default:
        if (out) *out += c;
        break;
    }
  }
  return true;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

std::uint64_t decimalDigits(int value) { return std::to_string(value).size(); }

}  // namespace

std::uint64_t longestResultLine(std::string_view format, const LineLimits& limits) {
  // The walk of interpret(), adding the widest text of every code. A repeated group walks the
  // same characters from its "[" to its "]" on every pass (a "[" inside would have moved the
  // group's start, a "$" inside would have left the pass for a later "["), so the remaining
  // passes add as much as the first did, each with its "+".
  const std::uint64_t iteration = std::max<std::uint64_t>(4, decimalDigits(limits.maxIteration));
  const auto bits = static_cast<std::uint64_t>(std::max(limits.maxBits, 0));
  std::uint64_t length = 0;
  std::uint64_t passStart = 0;
  int count = 1;
  bool groupSeen = false;
  std::size_t pos = 0;
  while (pos < format.size()) {
    const char c = format[pos++];
    if (c == '.') break;
    switch (c) {
      case 'R':
        length = saturatingAdd(length, iteration);
        break;
      case 'F':
      case 'V':
        length = saturatingAdd(length, kWidestFixed);
        break;
      case 'W':
      case 'B':
        length = saturatingAdd(length, bits);
        break;
      case 'L':
        length = saturatingAdd(length, kWidestInt);
        break;
      case 'D':
        length = saturatingAdd(length, limits.projectNameLength);
        break;
      case '$': {
        count = readRepeatCount(format, pos);
        const std::size_t bracket = format.find('[', pos);
        pos = bracket == std::string_view::npos ? format.size() : bracket;
        break;
      }
      case '[':
        groupSeen = true;
        passStart = length;
        break;
      case ']': {
        if (!groupSeen) break;
        if (count < 1) count = 1;
        --count;
        const std::uint64_t pass = saturatingAdd(length - passStart, 1);
        length = saturatingAdd(length, saturatingMultiply(static_cast<std::uint64_t>(count), pass));
        count = 0;
        break;
      }
      default:
        length = saturatingAdd(length, 1);
        break;
    }
  }
  return length;
}

bool writeResultLine(ResultSink& sink, std::string& buffer, std::string_view format,
                     const CJedinka& individual, const PrintContext& context) {
  buffer.clear();
  LineOut line(buffer, &sink);
  sink.beginLine();
  const bool complete = interpret(format, &individual, context, &line);
  buffer += '\n';
  line.pass(true);
  sink.endLine();
  return complete;
}

void appendResultLine(std::string& out, std::string_view format, const CJedinka& individual,
                      const PrintContext& context) {
  LineOut line(out, nullptr);
  interpret(format, &individual, context, &line);
  out += '\n';
}

bool checkPrintFormat(std::string_view format, int dim) {
  const PrintContext context{dim, 1, 0, {}};
  return interpret(format, nullptr, context, nullptr);
}

}  // namespace kelmo
