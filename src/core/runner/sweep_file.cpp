/*
 * Writes byte groups at a tracked end offset with pwrite and cuts the file back with ftruncate;
 * length_ is where the next write goes and what a failed write cuts back to.
 */
#include "core/runner/sweep_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelmo {

SweepFile::~SweepFile() { close(); }

bool SweepFile::open(const std::string& path, OpenMode mode, std::uint64_t length) {
  close();
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  if (mode == OpenMode::Overwrite) flags |= O_TRUNC;
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) return false;
  // Continue cuts the file to the caller's length; the other modes start at its current size,
  // which is 0 after Overwrite's O_TRUNC.
  if (mode == OpenMode::Continue) {
    if (!cutBack(length)) {
      close();
      return false;
    }
    return true;
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    close();
    return false;
  }
  length_ = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool SweepFile::write(std::string_view bytes) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  // A short pwrite writes the rest at the next offset, and EINTR retries.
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
  // A signal interruption retries, and length_ moves only on success.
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
