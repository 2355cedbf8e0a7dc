#include "core/runner/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kelmo {

LineReader::LineReader(int fd, std::int64_t limit, std::size_t blockSize)
    : fd_(fd),
      remaining_(std::max<std::int64_t>(limit, 0)),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      block_(new char[blockSize_]) {}

bool LineReader::fill() {
  begin_ = end_ = 0;
  if (remaining_ == 0) {
    eof_ = true;
    return true;
  }
  const auto wanted = static_cast<std::size_t>(
      std::min<std::int64_t>(remaining_, static_cast<std::int64_t>(blockSize_)));
  ssize_t got = 0;
  do {
    got = ::read(fd_, block_.get(), wanted);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return false;
  if (got == 0) {
    eof_ = true;  // the file became shorter than it was
    return true;
  }
  end_ = static_cast<std::size_t>(got);
  remaining_ -= got;
  return true;
}

LineReader::Status LineReader::next(std::string_view& line) {
  carried_.clear();
  std::int64_t consumed = 0;
  std::size_t rawLength = 0;  // of a carried line, without its "\n"
  char lastRaw = 0;
  bool carrying = false;
  bool ended = false;
  for (;;) {
    if (begin_ == end_) {
      if (eof_) break;
      if (!fill()) return Status::Error;
      if (begin_ == end_) break;
    }
    const char* start = block_.get() + begin_;
    const std::size_t available = end_ - begin_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', available));
    const std::size_t length = newline ? static_cast<std::size_t>(newline - start) : available;
    consumed += static_cast<std::int64_t>(length + (newline ? 1 : 0));
    begin_ += length + (newline ? 1 : 0);
    if (newline && !carrying) {
      // The usual case: the whole line lies in the block.
      line = std::string_view(start, length);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      offset_ += consumed;
      lineEnded_ = true;
      return Status::Line;
    }
    carrying = true;
    rawLength += length;
    if (length > 0) lastRaw = start[length - 1];
    if (carried_.size() < kMaxKeptLine)
      carried_.append(start, std::min(length, kMaxKeptLine - carried_.size()));
    if (newline) {
      ended = true;
      break;
    }
  }
  if (!carrying) return Status::End;
  line = carried_;
  // The "\r" of a line end was kept only when the whole line was.
  if (lastRaw == '\r' && rawLength <= kMaxKeptLine) line.remove_suffix(1);
  offset_ += consumed;
  lineEnded_ = ended;
  return Status::Line;
}

}  // namespace kelmo
