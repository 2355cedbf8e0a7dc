#pragma once

// The output file of a run: "#PAR" lines, result lines and "#ANA" lines, written as Windows-1250
// text with CR LF line ends. Result lines also go to "~tmpdata.tmp", which always holds exactly
// the latest one.

#include <cstdio>
#include <string>
#include <string_view>

#include "core/engine/run_hooks.h"
#include "core/runner/output_format.h"

namespace kelmo {

enum class OutputFileState { Missing, Writable, ReadOnly, Unknown };

// Whether the file at `path` exists and may be written.
OutputFileState probeOutputFile(const std::string& path);

class OutputFile : public ResultSink {
 public:
  enum class OpenMode { Overwrite, Append };

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() override;

  // Opens (creating) the file, with up to ten attempts. False when it cannot be opened.
  bool open(const std::string& path, OpenMode mode);
  // Flushes and closes; false when anything written since open() failed to reach the file.
  bool close();
  bool isOpen() const { return file_ != nullptr; }

  // Where the latest result line goes; "~tmpdata.tmp" in the current directory by default.
  // An empty path turns the copy off.
  void setLatestLinePath(std::string path) { latestLinePath_ = std::move(path); }

  void writePar(const RunValues& values, int run, int runs);
  void writeAggregates(const Aggregates& aggregates);
  void resultLine(std::string_view line) override;
  // Pushes everything written so far to the operating system (after every run group).
  void flush();
  bool failed() const { return failed_; }

 private:
  void write(std::string_view text);

  std::FILE* file_ = nullptr;
  std::string latestLinePath_ = kTmpDataFileName;
  std::string crlf_;  // reused conversion buffer
  bool failed_ = false;
};

// Appends `text` to `out` with every "\n" written as "\r\n".
void appendCrlf(std::string& out, std::string_view text);

}  // namespace kelmo
