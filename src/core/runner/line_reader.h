#pragma once

// Reads the lines of an open file in large blocks, finding line ends with memchr, up to a byte
// limit fixed when reading starts (the size the file had then), so a file that a run is still
// writing is read as the snapshot it was. Lines may end in "\n" or "\r\n"; a very long line is
// kept only up to a prefix of kMaxKeptLine bytes, so memory stays bounded whatever the file holds.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kelmo {

class LineReader {
 public:
  static constexpr std::size_t kMaxKeptLine = 64 * 1024;
  static constexpr std::size_t kDefaultBlock = 1 << 20;

  enum class Status { Line, End, Error };

  // `fd` is not owned. Reads at most `limit` bytes from the file's current position.
  LineReader(int fd, std::int64_t limit, std::size_t blockSize = kDefaultBlock);

  // The next line without its line end; the view stays valid until the next call. Error when the
  // file cannot be read.
  Status next(std::string_view& line);

  // Bytes consumed so far: the offset just after the line returned last.
  std::int64_t offset() const { return offset_; }
  // Whether the line returned last ended with a line end (the last line of a file may not).
  bool lineEnded() const { return lineEnded_; }

 private:
  bool fill();  // false on a read error; sets eof_ at the limit or the file's end

  int fd_;
  std::int64_t remaining_;
  std::size_t blockSize_;
  std::unique_ptr<char[]> block_;
  std::size_t begin_ = 0;  // unread bytes of the block are [begin_, end_)
  std::size_t end_ = 0;
  bool eof_ = false;
  std::string carried_;  // the start of a line that runs past the block
  std::int64_t offset_ = 0;
  bool lineEnded_ = true;
};

}  // namespace kelmo
