#pragma once

// The fuzz input as a file with a path, for code that opens files by name. It lives in memory
// (memfd), so millions of inputs touch no disk; it is a regular file like any other.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace kelmo::fuzz {

class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("kelmo-fuzz", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Replaces the contents.
  void set(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
      const ssize_t written = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (written <= 0) std::abort();
      done += static_cast<std::size_t>(written);
    }
  }
  void set(const std::string& bytes) {
    set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }

 private:
  int fd_;
  std::string path_;
};

}  // namespace kelmo::fuzz
