/*
 * Creates, reads and writes the plot helper files with POSIX calls. createTemporaryFile reserves a
 * unique empty file and returns only its path, which a caller can later fill through
 * writeFileWithRetries. readRegularFile reads a file whole, up to a byte limit.
 */
#include "core/gnuplot/plot_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kelmo {

std::optional<std::string> createTemporaryFile(const std::string& directory,
                                               std::string_view prefix) {
  if (directory.empty()) return std::nullopt;
  std::string pattern = directory;
  // The separator is added only when the folder lacks one, so "/tmp" and "/tmp/" give the same
  // pattern.
  if (pattern.back() != '/') pattern += '/';
  pattern.append(prefix);
  pattern += "XXXXXX";
  // mkstemp rewrites the trailing XXXXXX in place, so it needs a writable NUL-ended buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return std::string(name.data());
}

bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes) {
  bytes.clear();
  // O_NONBLOCK keeps a FIFO from blocking the open, and fstat then turns away anything that is not
  // a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::size_t>(info.st_size) <= limit;
  char block[65536];
  while (ok) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A count of zero means end of file and success. A negative count other than EINTR is a
      // failure.
      ok = got == 0;
      break;
    }
    bytes.append(block, static_cast<std::size_t>(got));
    ok = bytes.size() <= limit;  // the file may grow while it is read
  }
  ::close(fd);
  return ok;
}

bool writeFileWithRetries(const std::string& path, std::string_view bytes) {
  std::FILE* file = nullptr;
  // The ten attempts follow each other with no wait between them.
  for (int attempt = 0; attempt < 10 && !file; ++attempt) file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose flushes the buffer, so its failure also means bytes were lost.
  return std::fclose(file) == 0 && written;
}

}  // namespace kelmo
