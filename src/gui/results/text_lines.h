#pragma once

// The lines of a text file as the results view shows them. Loading reads the file once, copies
// the bytes it read into a private unnamed temporary file and keeps where each line starts in
// that copy; the text of a line is read back from the copy whenever it is asked for. So a view
// of a long output file costs disk rather than memory (twelve bytes a line), and it shows what
// the file held when it was loaded even when another program rewrites the file later (a
// kelmo-run on the same output file), never pieces of the new bytes at the old places.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelmo {

class TextLines {
 public:
  enum class Load { Ok, CannotRead, NoMemory };

  TextLines() = default;
  ~TextLines();
  TextLines(const TextLines&) = delete;
  TextLines& operator=(const TextLines&) = delete;

  // Every line of the file. Accepts "\r\n" and "\n" line ends; a last line without one counts.
  // A file that keeps changing while it is read (the copy differs from the file read once
  // more) gives CannotRead after a few attempts; a file that only grows at its end is fine.
  Load loadWholeFile(const std::string& path);
  // `count` lines starting at byte `start`; lines past the end of the file are empty.
  Load loadRecord(const std::string& path, std::int64_t start, std::int32_t count);

  std::int64_t lineCount() const { return lineCount_; }
  // Bytes of the longest line (the file is single-byte text, so also its characters).
  std::int64_t longestLength() const { return longest_; }
  // Sum over the lines of their length + 2: the size of the text with CR LF after each line.
  std::int64_t totalBytes() const { return totalBytes_; }

  std::int64_t length(std::int64_t line) const;
  // Up to `count` bytes of `line` from byte `column`, without its line end; empty past the end.
  std::string text(std::int64_t line, std::int64_t column = 0,
                   std::int64_t count = INT64_MAX) const;

 private:
  // Opens the file, copies its lines from `start` (at most `maxLines`) and checks the copy.
  Load load(const std::string& path, std::int64_t start, std::int64_t maxLines);
  // Scans `source` from `start`, copying what it reads to the copy and recording line starts
  // until `maxLines` lines or the end of the file; `copied` is the number of bytes copied.
  Load scan(int source, std::int64_t start, std::int64_t maxLines, std::int64_t& copied);
  // Whether `source` still holds, from `start`, the `copied` bytes of the copy.
  bool copyMatches(int source, std::int64_t start, std::int64_t copied) const;
  void close();

  int fd_ = -1;  // the private copy
  // Where each line present in the file starts, and its length without the line end (a line
  // longer than 4 GiB shows its first 4 GiB), in blocks that are never moved once filled, so the
  // tables grow without copies and take 12 bytes a line.
  static constexpr int kBlockBits = 16;
  static constexpr std::int64_t kBlockSize = std::int64_t{1} << kBlockBits;
  struct Block {
    std::int64_t starts[kBlockSize];
    std::uint32_t lengths[kBlockSize];
  };
  void addLine(std::int64_t start, std::int64_t length);
  std::vector<std::unique_ptr<Block>> blocks_;
  std::int64_t present_ = 0;    // lines present in the file (the others are past its end)
  std::int64_t lineCount_ = 0;  // may exceed the lines present (record view past the end)
  std::int64_t longest_ = 0;
  std::int64_t totalBytes_ = 0;
};

}  // namespace kelmo
