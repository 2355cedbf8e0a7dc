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

  enum class Status { Line, Skipped, End, Error, TooLong };

  // `fd` is not owned. Reads at most `limit` bytes from the file's current position.
  LineReader(int fd, std::int64_t limit, std::size_t blockSize = kDefaultBlock);

  // The next line without its line end; the view stays valid until the next call. Error when the
  // file cannot be read.
  Status next(std::string_view& line);

  // From now on next() gives TooLong, without reading the line through, as soon as a line runs
  // past `bytes` bytes (its line end not counted). Reading ends there. 0: no limit.
  void limitLineLength(std::uint64_t bytes) { maxLine_ = bytes; }

  // Like next(), but lines that do not begin with `tag` are only counted, in bulk, into
  // `skipped`: Line gives the next line that begins with it (the lines skipped before it are in
  // `skipped`); Skipped says a block went by without one; End counts a last line without a line
  // end among the skipped ones.
  Status nextTagged(char tag, std::string_view& line, std::int64_t& skipped);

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
  bool atLineStart_ = true;  // the next unread byte begins a line
  std::uint64_t maxLine_ = 0;
};

// The number of "\n" bytes in [data, data + size).
std::size_t countLineEnds(const char* data, std::size_t size);

}  // namespace kelmo
