#include "gui/results/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace kelmo {

namespace {

constexpr std::size_t kChunk = 1 << 20;
constexpr int kOpenAttempts = 10;

// pread that goes on after interrupted and short reads; the bytes read, or -1 on an error.
std::int64_t readAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace

TextLines::~TextLines() { close(); }

void TextLines::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  blocks_.clear();
  present_ = 0;
  lineCount_ = longest_ = totalBytes_ = 0;
}

TextLines::Load TextLines::open(const std::string& path) {
  close();
  // Non-blocking, so that a FIFO given as the file cannot hang the window; only regular files
  // are shown.
  for (int attempt = 0; attempt < kOpenAttempts && fd_ < 0; ++attempt) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd_ < 0) return Load::CannotRead;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    close();
    return Load::CannotRead;
  }
  return Load::Ok;
}

TextLines::Load TextLines::loadWholeFile(const std::string& path) {
  const Load opened = open(path);
  if (opened != Load::Ok) return opened;
  const Load scanned = scan(0, std::numeric_limits<std::int64_t>::max());
  if (scanned != Load::Ok) close();
  return scanned;
}

TextLines::Load TextLines::loadRecord(const std::string& path, std::int64_t start,
                                      std::int32_t count) {
  const Load opened = open(path);
  if (opened != Load::Ok) return opened;
  const std::int64_t wanted = std::max<std::int32_t>(count, 0);
  const Load scanned = scan(std::max<std::int64_t>(start, 0), wanted);
  if (scanned != Load::Ok) {
    close();
    return scanned;
  }
  // The lines past the end of the file are there, empty.
  totalBytes_ += 2 * (wanted - lineCount_);
  lineCount_ = wanted;
  return Load::Ok;
}

TextLines::Load TextLines::scan(std::int64_t start, std::int64_t maxLines) {
  try {
    std::vector<char> buffer(kChunk);
    std::int64_t offset = start;
    std::int64_t lineStart = start;
    char previous = 0;  // the byte before the current one, across chunks
    auto endLine = [&](std::int64_t end, bool carriageReturn) {
      addLine(lineStart, end - lineStart - (carriageReturn ? 1 : 0));
    };
    while (lineCount_ < maxLines) {
      const std::int64_t got = readAt(fd_, buffer.data(), buffer.size(), offset);
      if (got < 0) return Load::CannotRead;
      if (got == 0) break;
      const char* begin = buffer.data();
      const char* end = begin + got;
      const char* cursor = begin;
      while (lineCount_ < maxLines) {
        const auto* newline = static_cast<const char*>(std::memchr(cursor, '\n', end - cursor));
        if (!newline) break;
        const char before = newline > begin ? newline[-1] : previous;
        const std::int64_t at = offset + (newline - begin);
        endLine(at, at > lineStart && before == '\r');
        lineStart = at + 1;
        cursor = newline + 1;
      }
      previous = end[-1];
      offset += got;
    }
    // A last line without a line end.
    if (lineCount_ < maxLines && offset > lineStart) endLine(offset, previous == '\r');
    return Load::Ok;
  } catch (const std::bad_alloc&) {
    return Load::NoMemory;
  }
}

void TextLines::addLine(std::int64_t start, std::int64_t length) {
  const std::int64_t slot = present_ & (kBlockSize - 1);
  if (slot == 0) blocks_.push_back(std::unique_ptr<Block>(new Block));  // not zeroed
  Block& block = *blocks_.back();
  block.starts[slot] = start;
  block.lengths[slot] = static_cast<std::uint32_t>(
      std::min<std::int64_t>(length, std::numeric_limits<std::uint32_t>::max()));
  ++present_;
  longest_ = std::max(longest_, length);
  totalBytes_ += length + 2;
  ++lineCount_;
}

std::int64_t TextLines::length(std::int64_t line) const {
  if (line < 0 || line >= present_) return 0;
  return blocks_[static_cast<std::size_t>(line >> kBlockBits)]->lengths[line & (kBlockSize - 1)];
}

std::string TextLines::text(std::int64_t line, std::int64_t column, std::int64_t count) const {
  const std::int64_t size = length(line);
  column = std::max<std::int64_t>(column, 0);
  if (column >= size || count <= 0) return {};
  const std::int64_t wanted = std::min(count, size - column);
  std::string text(static_cast<std::size_t>(wanted), '\0');
  const std::int64_t got = readAt(
      fd_, text.data(), text.size(),
      blocks_[static_cast<std::size_t>(line >> kBlockBits)]->starts[line & (kBlockSize - 1)] +
          column);
  // A file cut short since it was loaded shows what is left of it.
  text.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
  return text;
}

}  // namespace kelmo
