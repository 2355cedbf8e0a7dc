#include "core/gnuplot/plot_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kelmo {

std::optional<std::string> createTemporaryFile(const std::string& directory,
                                               std::string_view prefix) {
  if (directory.empty()) return std::nullopt;
  std::string pattern = directory;
  if (pattern.back() != '/') pattern += '/';
  pattern.append(prefix);
  pattern += "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return std::string(name.data());
}

bool writeFileWithRetries(const std::string& path, std::string_view bytes) {
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < 10 && !file; ++attempt) file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace kelmo
