#pragma once

// The output file of a sweep of independent runs. Every run group goes to the file in one write,
// so the file on disk (whatever happens to the program) ends with a complete run group; the
// file can be cut back to the end of a complete combination.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelmo {

class SweepFile {
 public:
  enum class OpenMode { Overwrite, Append, Continue };  // Continue: at a given length

  SweepFile() = default;
  SweepFile(const SweepFile&) = delete;
  SweepFile& operator=(const SweepFile&) = delete;
  ~SweepFile();

  // Continue cuts the file to `length` first. False when it cannot be opened.
  bool open(const std::string& path, OpenMode mode, std::uint64_t length = 0);
  // Writes all of `bytes` at the end; false (and the file cut back to where it was) on failure.
  bool write(std::string_view bytes);
  bool cutBack(std::uint64_t length);
  bool close();
  std::uint64_t length() const { return length_; }

 private:
  // Ends a last line that has no line end.
  bool endCutLine();
  int fd_ = -1;
  std::uint64_t length_ = 0;
};

}  // namespace kelmo
