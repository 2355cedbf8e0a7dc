/*
 * Tests for result-line formatting. appendResultLine expands a format of letter codes for one
 * individual under a PrintContext of dimension, bit count, iteration and project name.
 * writeResultLine sends the same expansion to a ResultSink in bounded pieces. checkPrintFormat
 * tells whether a format uses only existing variables. longestResultLine gives an upper bound on a
 * line's length without building it. The bound saturates on overflow.
 */
#include "core/engine/print_format.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelmo {
namespace {

// Formats one line into a fresh string. The project defaults to "proj.ul" so D has something to
// print.
std::string line(std::string_view format, const CJedinka& individual, int dim, int bits,
                 int iteration = 0, std::string_view project = "proj.ul") {
  std::string out;
  appendResultLine(out, format, individual, PrintContext{dim, bits, iteration, project});
  return out;
}

TEST(PrintFormat, DefaultFormatWorkedExample) {
  CJedinka individual;
  individual.genes[0] = 5;
  // Gene 5 of 4 bits on [-1, 1] is -1 + 5/15 * 2 = -1/3.
  individual.x[0] = -1 + 5.0 / 15 * 2;
  individual.fitness = 0.7113248654;
  // Gene 5 prints as 0101, x and f(x) with six decimals, and iteration 12 four wide after the
  // leading space.
  EXPECT_EQ(line(" R: B x=V, f(x)=F.", individual, 1, 4, 12),
            "   12: 0101 x=-0.333333, f(x)=0.711325\n");
}

TEST(PrintFormat, Codes) {
  CJedinka individual;
  individual.genes = {5, 3};
  individual.x = {0.5, -0.25};
  individual.fitness = 0.75;
  struct Case {
    const char* format;
    int dim;
    int bits;
    const char* expected;
  };
  // From these expectations: B prints the current gene in binary and W does so and moves on. L
  // prints it in decimal, V takes the next variable, F gives the fitness, R the iteration, D the
  // project and N a line end. "." ends the line, and $n[...] repeats a group with "+" between
  // passes.
  const Case cases[] = {
      {"$2[V ]F.", 2, 4, "0.500000 +-0.250000 0.750000\n"},
      {"", 1, 4, "\n"},
      {".V", 1, 4, "\n"},
      {"BB", 2, 4, "01010101\n"},
      {"WW", 2, 4, "01010011\n"},
      {"$1[V]", 2, 4, "0.500000\n"},
      {"L L", 2, 4, "5 5\n"},
      {"WL", 2, 3, "1013\n"},
      {"DNR", 1, 4, "proj.ul\n   7\n"},
      {"x=V %\\ f", 1, 4, "x=0.500000 %\\ f\n"},
      {"B", 1, 31, "0000000000000000000000000000101\n"},
      // Beyond the last variable B, W and L print zeros.
      {"WWB L", 1, 2, "010000 0\n"},
      // A count below 1 counts as 1; a "]" without a group is skipped.
      {"$0[V]F", 1, 4, "0.5000000.750000\n"},
      {"a]b", 1, 4, "ab\n"},
      {"$2[V]]F", 2, 4, "0.500000+-0.2500000.750000\n"},
      // A "$" without a "[" after it ends the line.
      {"a$3 V", 1, 4, "a\n"},
  };
  // Every case uses iteration 7, which R prints as "   7".
  for (const Case& c : cases) {
    EXPECT_EQ(line(c.format, individual, c.dim, c.bits, 7), c.expected) << c.format;
  }
}

TEST(PrintFormat, AVariableBeyondTheLastEndsTheLineAndFailsTheCheck) {
  CJedinka individual;
  individual.x = {0.5};
  // The second V finds no variable, so the line ends just before it and the "y" is not printed.
  EXPECT_EQ(line("VxVy", individual, 1, 4), "0.500000x\n");
  EXPECT_FALSE(checkPrintFormat("VxVy", 1));
  EXPECT_TRUE(checkPrintFormat("VxVy", 2));
  EXPECT_FALSE(checkPrintFormat("$3[V]", 2));
  // The "." ends the line before the last V, so only three variables are needed.
  EXPECT_TRUE(checkPrintFormat("$3[V].V", 3));
  EXPECT_TRUE(checkPrintFormat(" R: B x=V, f(x)=F.", 1));
  EXPECT_TRUE(checkPrintFormat("WWWWV", 40));
  // W moves past the only variable, leaving V nothing to print.
  EXPECT_FALSE(checkPrintFormat("WV", 1));
}

TEST(PrintFormat, HugeGroupsGoOutInSmallPiecesAndEndWhenTheDestinationFails) {
  // Counts what it receives and can refuse every piece, as a full disk would.
  struct Pieces : ResultSink {
    std::size_t bytes = 0, largest = 0, pieces = 0, lines = 0;
    bool refuse = false;
    bool linePiece(std::string_view piece) override {
      bytes += piece.size();
      largest = std::max(largest, piece.size());
      ++pieces;
      return !refuse;
    }
    void endLine() override { ++lines; }
  };
  CJedinka individual;
  individual.genes[0] = 5;
  // 31 bits with an empty project name; the iteration is 0.
  const PrintContext context{1, 31, 0, {}};
  std::string buffer;
  Pieces sink;
  EXPECT_TRUE(writeResultLine(sink, buffer, "$1000000[B]", individual, context));
  // A million passes of 31 digits and 999999 "+" separators, plus one further byte.
  EXPECT_EQ(sink.bytes, 1000000u * 31 + 999999 + 1);
  // No piece is much larger than kLinePieceSize, so a huge group never has to be held whole.
  EXPECT_LE(sink.largest, kLinePieceSize + 64);
  // endLine is called once for the whole line, whatever its size.
  EXPECT_EQ(sink.lines, 1u);

  // A full disk: the first refused piece ends a line that would otherwise never end.
  Pieces full;
  full.refuse = true;
  // A refused piece still lets writeResultLine return true; the line is ended, not reported as
  // failed.
  EXPECT_TRUE(writeResultLine(full, buffer, "$2147483647[B]", individual, context));
  EXPECT_EQ(full.pieces, 1u);
  EXPECT_EQ(full.lines, 1u);
}

// These checks must come back at once even for two billion passes, so they cannot walk the group
// pass by pass.
TEST(PrintFormat, CheckOfHugeRepeatCountsIsImmediate) {
  EXPECT_TRUE(checkPrintFormat("$2000000000[x]", 1));
  EXPECT_TRUE(checkPrintFormat("$2000000000[W]", 3));
  // W may run past the variables because it then prints zeros, but the V after it cannot.
  EXPECT_FALSE(checkPrintFormat("$2000000000[WV]", 3));
  EXPECT_FALSE(checkPrintFormat("$2000000000[V]", 40));
}

// The bound is reached by the widest values and never passed, whatever groups and line ends do.
TEST(PrintFormat, LongestLineBoundsEveryLineAndIsReachedByTheWidestValues) {
  CJedinka widest;
  widest.genes.fill(0x7FFFFFFFu);
  // The most negative double printed with six decimals is the widest text V and F can produce.
  widest.x.fill(-1.7976931348623157e308);
  widest.fitness = -1.7976931348623157e308;
  CJedinka narrow;
  // The values match the calls below: iteration 100, 31 bits and the 7 characters of "proj.ul".
  const LineLimits limits{100, 31, 7};
  struct Case {
    const char* format;
    int dim;
    bool exact;  // the widest values reach the bound
  };
  for (const Case& c : {Case{" R: B x=V, f(x)=F.", 1, true}, Case{"$3[V ]F.", 3, true},
                        Case{"D$2[WLN]$4[B]", 2, false}, Case{"[a]]$0[b]R", 1, true},
                        Case{"$2[x$3[y]z]", 1, true}, Case{"$5", 1, true}, Case{"", 1, true},
                        Case{"ab.cdef", 1, true}, Case{"$-3[F]", 1, true}}) {
    const std::uint64_t bound = longestResultLine(c.format, limits);
    const std::string wide = line(c.format, widest, c.dim, 31, 100, "proj.ul");
    // size() - 1 drops the line end, which the bound does not count.
    EXPECT_LE(line(c.format, narrow, c.dim, 31, 100, "proj.ul").size() - 1, bound) << c.format;
    if (c.exact) {
      EXPECT_EQ(wide.size() - 1, bound) << c.format;
    } else {
      EXPECT_LE(wide.size() - 1, bound) << c.format;
    }
  }
  // A group of the largest count: 2147483647 passes of 31 digits and a "+" between them.
  EXPECT_EQ(longestResultLine("$2147483647[B]", limits), 2147483647ull * 32 - 1);
  // The true length exceeds 64 bits, so the bound saturates at UINT64_MAX instead of wrapping
  // around.
  EXPECT_EQ(longestResultLine("$2147483647[" + std::string(1000, 'F') + "]$2147483647[" +
                                  std::string(10, 'D') + "]",
                              LineLimits{1, 1, 1ull << 40}),
            UINT64_MAX);
}

}  // namespace
}  // namespace kelmo
