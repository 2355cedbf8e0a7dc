#include "gui/results/text_lines.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>

namespace kelmo {

namespace {

constexpr std::size_t kChunk = 1 << 20;
constexpr int kOpenAttempts = 10;
// A file rewritten while it is read is read again, this many times in all.
constexpr int kLoadAttempts = 3;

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

bool writeAt(int fd, const char* data, std::size_t size, std::int64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Opens the file to show: non-blocking, so that a FIFO given as the file cannot hang the window;
// only regular files are shown. -1 when it cannot be opened.
int openSource(const std::string& path) {
  int fd = -1;
  for (int attempt = 0; attempt < kOpenAttempts && fd < 0; ++attempt) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// An unnamed file for the copy: in the temporary folder (it vanishes with its descriptor), or in
// memory when that folder cannot take one.
int openCopy() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  const std::string directory = error ? std::string("/tmp") : folder.string();
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = directory + "/kelmo-view-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    ::unlink(name.c_str());
    return fd;
  }
  return ::memfd_create("kelmo-view", MFD_CLOEXEC);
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

TextLines::Load TextLines::loadWholeFile(const std::string& path) {
  return load(path, 0, std::numeric_limits<std::int64_t>::max());
}

TextLines::Load TextLines::loadRecord(const std::string& path, std::int64_t start,
                                      std::int32_t count) {
  const std::int64_t wanted = std::max<std::int32_t>(count, 0);
  const Load loaded = load(path, std::max<std::int64_t>(start, 0), wanted);
  if (loaded != Load::Ok) return loaded;
  // The lines past the end of the file are there, empty.
  totalBytes_ += 2 * (wanted - lineCount_);
  lineCount_ = wanted;
  return Load::Ok;
}

TextLines::Load TextLines::load(const std::string& path, std::int64_t start,
                                std::int64_t maxLines) {
  for (int attempt = 0; attempt < kLoadAttempts; ++attempt) {
    close();
    const int source = openSource(path);
    if (source < 0) return Load::CannotRead;
    fd_ = openCopy();
    if (fd_ < 0) {
      ::close(source);
      return Load::NoMemory;
    }
    std::int64_t copied = 0;
    const Load scanned = scan(source, start, maxLines, copied);
    // Read once more: a file rewritten while it was copied would leave a copy that mixes the
    // old bytes with the new ones.
    const bool unchanged = scanned == Load::Ok && copyMatches(source, start, copied);
    ::close(source);
    if (scanned != Load::Ok) {
      close();
      return scanned;
    }
    if (unchanged) return Load::Ok;
  }
  close();
  return Load::CannotRead;
}

TextLines::Load TextLines::scan(int source, std::int64_t start, std::int64_t maxLines,
                                std::int64_t& copied) {
  try {
    std::vector<char> buffer(kChunk);
    // Offsets in the copy: byte `start` of the file is its byte 0.
    std::int64_t offset = 0;
    std::int64_t lineStart = 0;
    char previous = 0;  // the byte before the current one, across chunks
    auto endLine = [&](std::int64_t end, bool carriageReturn) {
      addLine(lineStart, end - lineStart - (carriageReturn ? 1 : 0));
    };
    while (lineCount_ < maxLines) {
      const std::int64_t got = readAt(source, buffer.data(), buffer.size(), start + offset);
      if (got < 0) return Load::CannotRead;
      if (got == 0) break;
      if (!writeAt(fd_, buffer.data(), static_cast<std::size_t>(got), offset)) {
        return Load::NoMemory;  // no room for the copy
      }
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
    copied = offset;
    return Load::Ok;
  } catch (const std::bad_alloc&) {
    return Load::NoMemory;
  }
}

bool TextLines::copyMatches(int source, std::int64_t start, std::int64_t copied) const {
  try {
    std::vector<char> original(kChunk);
    std::vector<char> copy(kChunk);
    for (std::int64_t offset = 0; offset < copied;) {
      const auto size = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(kChunk), copied - offset));
      const std::int64_t got = readAt(source, original.data(), size, start + offset);
      if (got != static_cast<std::int64_t>(size)) return false;
      if (readAt(fd_, copy.data(), size, offset) != got) return false;
      if (std::memcmp(original.data(), copy.data(), size) != 0) return false;
      offset += got;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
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
  text.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
  return text;
}

}  // namespace kelmo
