#include "core/runner/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace kelmo {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file at `fd` is the file at `path`.
bool isFileAt(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  return !path.empty() && ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         sameFile(open, named);
}

// Writes all of `text` to `fd`; false on an error.
bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Ends the last line of the regular file at `fd` when it was cut off; false on an error.
bool endLastLine(int fd, const struct stat& info) {
  if (info.st_size == 0) return true;
  char last = 0;
  if (::pread(fd, &last, 1, info.st_size - 1) != 1) return false;
  if (last == '\n') return true;
  return writeAll(fd, last == '\r' ? "\n" : "\r\n");
}

}  // namespace

OutputFileState probeOutputFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return errno == ENOENT ? OutputFileState::Missing : OutputFileState::Unknown;
  }
  if (!S_ISREG(info.st_mode)) return OutputFileState::Unknown;
  return ::access(path.c_str(), W_OK) == 0 ? OutputFileState::Writable : OutputFileState::ReadOnly;
}

bool isLatestLineFile(const std::string& path, const std::string& latestLinePath) {
  if (latestLinePath.empty()) return false;
  if (std::filesystem::path(path).filename() == std::filesystem::path(latestLinePath).filename())
    return true;
  struct stat output {
  }, latest{};
  return ::stat(path.c_str(), &output) == 0 && ::stat(latestLinePath.c_str(), &latest) == 0 &&
         sameFile(output, latest);
}

bool isSameExistingFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         sameFile(first, second);
}

std::string linkedFilePath(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path file = path;
  // As many links as the system follows in one open.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(file, error)) break;
    const fs::path target = fs::read_symlink(file, error);
    if (error) break;
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  return file.string();
}

void appendCrlf(std::string& out, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      out.append(text.substr(start));
      break;
    }
    out.append(text.substr(start, end - start));
    out.append("\r\n");
    start = end + 1;
  }
}

OutputFile::~OutputFile() { close(); }

bool OutputFile::open(const std::string& path, OpenMode mode) {
  close();
  failed_ = false;
  const bool append = mode == OpenMode::Append;
  // O_NONBLOCK: a FIFO must not hold the program in open(); it is refused below. Appending reads
  // the last byte, where the file may be read.
  const int flags = O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0);
  int fd = -1;
  bool readable = append;
  for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
    fd = ::open(path.c_str(), flags | (readable ? O_RDWR : O_WRONLY), 0666);
    if (fd < 0 && readable && errno == EACCES) readable = false;
  }
  if (fd < 0) return false;
  struct stat info {};
  // Truncating happens only after these checks, so a refused file keeps its contents.
  const bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      !isFileAt(fd, latestLinePath_) &&
                      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 &&
                      (append ? !readable || endLastLine(fd, info) : ::ftruncate(fd, 0) == 0);
  if (usable) file_ = ::fdopen(fd, append ? "ab" : "wb");
  if (!file_) {
    ::close(fd);
    return false;
  }
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  return true;
}

bool OutputFile::close() {
  closeLatest();
  if (!file_) return !failed_;
  if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

bool OutputFile::write(std::string_view text) {
  if (!file_ || failed_) return false;
  crlf_.clear();
  appendCrlf(crlf_, text);
  if (std::fwrite(crlf_.data(), 1, crlf_.size(), file_) != crlf_.size()) failed_ = true;
  return !failed_;
}

void OutputFile::writePar(const RunValues& values, int run, int runs) {
  write(parLine(values, run, runs));
}

void OutputFile::writeAggregates(const Aggregates& aggregates) { write(anaLines(aggregates)); }

void OutputFile::beginLine() {
  closeLatest();
  if (latestLinePath_.empty() || failed_) return;
  // Recreated for every line, so between lines it holds exactly the latest one. A copy that
  // cannot be written is skipped: the output file is what matters. Opening never waits.
  latestFd_ =
      ::open(latestLinePath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
}

bool OutputFile::linePiece(std::string_view piece) {
  if (!write(piece)) return false;
  if (latestFd_ >= 0 && !writeAll(latestFd_, crlf_)) {
    ::close(latestFd_);
    latestFd_ = -1;
  }
  return true;
}

void OutputFile::endLine() { closeLatest(); }

void OutputFile::closeLatest() {
  if (latestFd_ < 0) return;
  ::close(latestFd_);
  latestFd_ = -1;
}

void OutputFile::flush() {
  if (file_ && !failed_ && std::fflush(file_) != 0) failed_ = true;
}

}  // namespace kelmo
