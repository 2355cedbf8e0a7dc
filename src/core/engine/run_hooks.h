#pragma once

// How a run talks to the outside: once per iteration (stop request, progress, event processing)
// and once per result line. The window and the headless runner each supply their own.

#include <string>
#include <string_view>

namespace kelmo {

class IterationHook {
 public:
  virtual ~IterationHook() = default;
  // Read once per iteration, right after the hit test; true ends the run after this iteration.
  virtual bool stopRequested() = 0;
  // After every iteration that goes on: the run's progress (0-100) and the whole run's (0-100).
  // The window processes pending events here.
  virtual void iterationDone(int runPercent, int totalPercent) = 0;
};

// Where result lines go. A line arrives in pieces of a few kilobytes at most, between beginLine()
// and endLine(), so a print format that repeats a group millions of times costs no more memory
// than a short one. The pieces are Windows-1250 bytes with "\n" for every line end; the last piece
// of a line ends with one.
class ResultSink {
 public:
  virtual ~ResultSink() = default;
  virtual void beginLine() {}
  // False when the piece could not be written: the rest of the line is dropped.
  virtual bool linePiece(std::string_view piece) = 0;
  virtual void endLine() {}
};

// A sink that wants whole lines (kept in memory, so only for lines of a sensible length).
class WholeLineSink : public ResultSink {
 public:
  void beginLine() override { line_.clear(); }
  bool linePiece(std::string_view piece) override {
    line_.append(piece);
    return true;
  }
  void endLine() override { resultLine(line_); }
  virtual void resultLine(std::string_view line) = 0;

 private:
  std::string line_;
};

}  // namespace kelmo
