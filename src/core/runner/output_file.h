#pragma once

// The output file of a run: "#PAR" lines, result lines and "#ANA" lines, written as Windows-1250
// text with CR LF line ends. Result lines also go to "~tmpdata.tmp", which always holds exactly
// the latest one. The first write that fails stops all further writing, and the run controller
// ends the run there.

#include <cstdio>
#include <string>
#include <string_view>

#include "core/engine/run_hooks.h"
#include "core/runner/output_format.h"

namespace kelmo {

enum class OutputFileState { Missing, Writable, ReadOnly, Unknown };

// Whether the file at `path` exists and may be written. Anything but a regular file (a directory,
// a FIFO, a device) is Unknown: it cannot be an output file.
OutputFileState probeOutputFile(const std::string& path);

// True when `path` names the file of the latest result line: by its name, or because it is the
// same file as `latestLinePath` (a link to it, or the other way round).
bool isLatestLineFile(const std::string& path,
                      const std::string& latestLinePath = kTmpDataFileName);

// True when both paths name one existing file (the same name, or a link to the other).
bool isSameExistingFile(const std::string& a, const std::string& b);

// The refusal of the file of the latest result line as an output, after its name.
inline constexpr const char* kLatestLineIsNoOutput =
    " je privremena datoteka rezultata i ne moze biti izlazna datoteka!";

// The file a write to `path` reaches: where the chain of links at `path` ends (`path` itself when
// it is no link). A file written beside it and renamed over it goes there, so the links stay.
std::string linkedFilePath(const std::string& path);

class OutputFile : public ResultSink {
 public:
  enum class OpenMode { Overwrite, Append };

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() override;

  // Opens (creating) the file, with up to ten attempts; opening never waits. False when it cannot
  // be opened, is not a regular file or is the file of the latest result line. Appending to a file
  // whose last line was cut off (a killed run, a full disk) ends that line first, so the next
  // "#PAR" starts a line of its own.
  bool open(const std::string& path, OpenMode mode);
  // Flushes and closes; false when anything written since open() failed to reach the file.
  bool close();
  bool isOpen() const { return file_ != nullptr; }

  // Where the latest result line goes; "~tmpdata.tmp" in the current directory by default.
  // An empty path turns the copy off.
  void setLatestLinePath(std::string path) { latestLinePath_ = std::move(path); }

  void writePar(const RunValues& values, int run, int runs);
  void writeAggregates(const Aggregates& aggregates);
  void beginLine() override;
  bool linePiece(std::string_view piece) override;
  void endLine() override;
  // Pushes everything written so far to the operating system (after every run group).
  void flush();
  // A write or flush has failed (a full disk, say); nothing more is written.
  bool failed() const { return failed_; }

 private:
  bool write(std::string_view text);
  void closeLatest();

  std::FILE* file_ = nullptr;
  int latestFd_ = -1;  // "~tmpdata.tmp" while a result line is written
  std::string latestLinePath_ = kTmpDataFileName;
  std::string crlf_;  // reused conversion buffer
  bool failed_ = false;
};

// Appends `text` to `out` with every "\n" written as "\r\n".
void appendCrlf(std::string& out, std::string_view text);

}  // namespace kelmo
