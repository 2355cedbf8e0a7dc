#include "core/runner/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelmo {

OutputFileState probeOutputFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return errno == ENOENT ? OutputFileState::Missing : OutputFileState::Unknown;
  }
  return ::access(path.c_str(), W_OK) == 0 ? OutputFileState::Writable : OutputFileState::ReadOnly;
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
  const char* how = mode == OpenMode::Append ? "ab" : "wb";
  for (int attempt = 0; attempt < 10 && !file_; ++attempt) file_ = std::fopen(path.c_str(), how);
  if (file_) std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  return file_ != nullptr;
}

bool OutputFile::close() {
  if (!file_) return !failed_;
  if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

void OutputFile::write(std::string_view text) {
  crlf_.clear();
  appendCrlf(crlf_, text);
  if (!file_) return;
  if (std::fwrite(crlf_.data(), 1, crlf_.size(), file_) != crlf_.size()) failed_ = true;
}

void OutputFile::writePar(const RunValues& values, int run, int runs) {
  write(parLine(values, run, runs));
}

void OutputFile::writeAggregates(const Aggregates& aggregates) { write(anaLines(aggregates)); }

void OutputFile::resultLine(std::string_view line) {
  write(line);
  if (latestLinePath_.empty()) return;
  // Recreated for every line, so between lines it holds exactly the latest one. A copy that
  // cannot be written is skipped: the output file is what matters.
  if (std::FILE* latest = std::fopen(latestLinePath_.c_str(), "wb")) {
    std::fwrite(crlf_.data(), 1, crlf_.size(), latest);
    std::fclose(latest);
  }
}

void OutputFile::flush() {
  if (file_ && std::fflush(file_) != 0) failed_ = true;
}

}  // namespace kelmo
