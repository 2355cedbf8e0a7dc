#include "core/sweep/sweep_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelmo {

SweepFile::~SweepFile() { close(); }

bool SweepFile::open(const std::string& path, OpenMode mode, std::uint64_t length) {
  close();
  // O_NONBLOCK: a FIFO must not hold the sweep in open(); only a regular file is written, and it
  // is truncated only once that is known.
  const int access = mode == OpenMode::Append ? O_RDWR : O_WRONLY;  // appending reads the last byte
  fd_ = ::open(path.c_str(), access | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd_ < 0) return false;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) ||
      ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) {
    close();
    return false;
  }
  switch (mode) {
    case OpenMode::Continue:
      if (cutBack(length)) return true;
      break;
    case OpenMode::Overwrite:
      if (cutBack(0)) return true;
      break;
    case OpenMode::Append:
      length_ = static_cast<std::uint64_t>(info.st_size);
      if (endCutLine()) return true;
      break;
  }
  close();
  return false;
}

bool SweepFile::endCutLine() {
  if (length_ == 0) return true;
  char last = 0;
  if (::pread(fd_, &last, 1, static_cast<off_t>(length_ - 1)) != 1) return false;
  if (last == '\n') return true;
  // A line cut off by a crash or a full disk is ended, so the next #PAR starts a line of its own.
  return write(last == '\r' ? std::string_view("\n") : std::string_view("\r\n"));
}

bool SweepFile::write(std::string_view bytes) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(length_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A group that does not fit (a full disk) leaves no partial group behind.
      cutBack(length_);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  length_ += bytes.size();
  return true;
}

bool SweepFile::cutBack(std::uint64_t length) {
  if (fd_ < 0) return false;
  int rc;
  do {
    rc = ::ftruncate(fd_, static_cast<off_t>(length));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return false;
  length_ = length;
  return true;
}

bool SweepFile::close() {
  if (fd_ < 0) return true;
  const bool ok = ::close(fd_) == 0;
  fd_ = -1;
  return ok;
}

}  // namespace kelmo
