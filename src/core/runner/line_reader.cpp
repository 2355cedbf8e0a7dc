#include "core/runner/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kelmo {

LineReader::LineReader(int fd, std::int64_t limit, std::size_t blockSize)
    : fd_(fd),
      remaining_(std::max<std::int64_t>(limit, 0)),
      // A small file needs no more than its size.
      blockSize_(static_cast<std::size_t>(std::clamp<std::int64_t>(
          remaining_, 1, static_cast<std::int64_t>(std::max<std::size_t>(blockSize, 1))))),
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
    if (maxLine_ > 0) {
      // The line so far, without a "\r" that may turn out to belong to its line end.
      const char last = length > 0 ? start[length - 1] : lastRaw;
      if (rawLength + length - (last == '\r' ? 1 : 0) > maxLine_) {
        eof_ = true;
        begin_ = end_;
        return Status::TooLong;
      }
    }
    consumed += static_cast<std::int64_t>(length + (newline ? 1 : 0));
    begin_ += length + (newline ? 1 : 0);
    if (newline && !carrying) {
      // The usual case: the whole line lies in the block.
      line = std::string_view(start, length);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      offset_ += consumed;
      lineEnded_ = true;
      atLineStart_ = true;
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
  atLineStart_ = ended;
  return Status::Line;
}

LineReader::Status LineReader::nextTagged(char tag, std::string_view& line, std::int64_t& skipped) {
  skipped = 0;
  if (begin_ == end_) {
    if (!eof_ && !fill()) return Status::Error;
    if (begin_ == end_) {
      if (!atLineStart_) ++skipped;  // a last line without a line end
      atLineStart_ = true;
      return Status::End;
    }
  }
  if (atLineStart_ && block_[begin_] == tag) return next(line);
  // Skip to the first line in the block that begins with the tag, counting the line ends passed.
  const char* const from = block_.get() + begin_;
  const char* const to = block_.get() + end_;
  const char* stop = to;
  for (const char* p = from; p < to;) {
    const char* hit =
        static_cast<const char*>(std::memchr(p, tag, static_cast<std::size_t>(to - p)));
    if (!hit) break;
    if (hit > from && hit[-1] == '\n') {
      stop = hit;
      break;
    }
    p = hit + 1;
  }
  const auto length = static_cast<std::size_t>(stop - from);
  skipped = static_cast<std::int64_t>(countLineEnds(from, length));
  begin_ += length;
  offset_ += static_cast<std::int64_t>(length);
  if (length > 0) atLineStart_ = stop[-1] == '\n';
  if (stop == to) return Status::Skipped;
  return next(line);
}

std::size_t countLineEnds(const char* data, std::size_t size) {
  // Sixteen bytes at a time: a comparison gives -1 in every lane that holds a line end, and the
  // lanes are summed before any of them can overflow.
  using Lanes = signed char __attribute__((vector_size(16)));
  std::size_t count = 0;
  std::size_t i = 0;
  const Lanes newline = {'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
                         '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'};
  while (size - i >= 16) {
    Lanes sum = {};
    const std::size_t rounds = std::min<std::size_t>((size - i) / 16, 127);
    for (std::size_t r = 0; r < rounds; ++r, i += 16) {
      Lanes bytes;
      std::memcpy(&bytes, data + i, 16);
      sum += (bytes == newline);  // -1 where equal
    }
    for (int lane = 0; lane < 16; ++lane) count += static_cast<std::size_t>(-sum[lane]);
  }
  for (; i < size; ++i) count += data[i] == '\n';
  return count;
}

}  // namespace kelmo
