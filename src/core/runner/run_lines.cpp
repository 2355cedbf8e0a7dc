/*
 * Seeks to the record's result offset and copies lines until it holds as many as the record
 * counts, one byte at a time, dropping each LF and a CR before it.
 */
#include "core/runner/run_lines.h"

#include <cstdio>
#include <memory>

namespace kelmo {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool readRunResultLines(const std::string& path, const RunRecord& record,
                        std::vector<std::string>& lines) {
  lines.clear();
  std::unique_ptr<std::FILE, FileCloser> file;
  for (int attempt = 0; attempt < 10 && !file; ++attempt)
    file.reset(std::fopen(path.c_str(), "rb"));
  if (!file || record.resultOffset < 0) return false;
  if (fseeko(file.get(), static_cast<off_t>(record.resultOffset), SEEK_SET) != 0) return false;
  std::string line;
  while (static_cast<std::int32_t>(lines.size()) < record.resultLines) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::getc(file.get())) != EOF) {
      any = true;
      if (c == '\n') break;
      line += static_cast<char>(c);
    }
    // No byte read means end of file, and the lines gathered so far stand.
    if (!any) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // An early end is not a failure; only a stream read error gives false.
  return !std::ferror(file.get());
}

}  // namespace kelmo
