#include "core/runner/run_index.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string_view>

#include "core/common/number_text.h"
#include "core/runner/output_format.h"

namespace kelmo {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Reads one line (without its "\r\n" or "\n") into `line`; false at the end of the file.
bool readLine(std::FILE* file, std::string& line) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = getc_unlocked(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool startsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool RunIndex::read(const std::string& path, ReadProgress& progress, std::string& message) {
  message.clear();
  // 1-2. Nothing to do while the file is unchanged.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    message = kCannotReadData;
    return false;
  }
  const FileTime time{static_cast<std::int64_t>(info.st_mtim.tv_sec),
                      static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
  if (keptTime_ && *keptTime_ == time) return true;

  // 3. Open, with up to ten attempts.
  FilePtr file;
  for (int attempt = 0; attempt < 10 && !file; ++attempt)
    file.reset(std::fopen(path.c_str(), "rb"));
  if (!file) {
    message = kCannotReadData;
    return false;
  }

  // 4-5. First pass: count the runs.
  std::string line;
  long long count = 0;
  progress.counting(true);
  while (readLine(file.get(), line)) {
    if (startsWith(line, kParTag)) ++count;
  }
  progress.counting(false);
  if (count == 0) {
    message = kNoSuitableData;
    return false;
  }

  // 6. A fresh index with every record at its initial values.
  std::rewind(file.get());
  try {
    records_.clear();
    records_.shrink_to_fit();
    records_.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    message = kNoMemory;
    return false;
  }

  // 7-8. Second pass.
  progress.start(0, 200);
  long long r = -1;
  long long step = 0;
  std::int32_t lineCounter = 0;
  bool anaSeen = false;
  while (readLine(file.get(), line)) {
    if (startsWith(line, kParTag)) {
      ++r;
      RunRecord& record = records_[static_cast<std::size_t>(r)];
      RunValues values;
      if (parseParLine(line, values, record.run, record.runs) < 6) {
        message = kBadParTag;
        return false;
      }
      record.V_POP = values.V_POP;
      record.BR_B = values.BR_B;
      record.M = values.M;
      record.BR_MUT = values.BR_MUT;
      record.resultOffset = static_cast<std::int64_t>(std::ftell(file.get()));
      lineCounter = 0;
      if (r * 100 / count == step) {
        if (progress.cancelRequested()) return false;
        progress.setPosition(static_cast<int>(step));
        ++step;
      }
    } else if (startsWith(line, kAnaTag) && r >= 0) {
      // Aggregates before the first run belong to no record and are skipped.
      const std::string_view rest = std::string_view(line).substr(kAnaTag.size());
      int kind = 0;
      std::size_t used = 0;
      if (!scanInt(rest, kind, &used)) {
        message = kBadAnaTag;
        return false;
      }
      RunRecord& record = records_[static_cast<std::size_t>(r)];
      const std::string_view value = rest.substr(used);
      double number = 0.0;
      int integer = 0;
      switch (kind) {
        case 1:
          if (scanDouble(value, number)) record.ANA1 = static_cast<float>(number);
          break;
        case 2:
          if (scanInt(value, integer)) record.ANA2 = integer;
          break;
        case 3:
          if (scanDouble(value, number)) record.ANA3 = static_cast<float>(number);
          break;
        default:
          message = kUnsupportedAna;
          return false;
      }
      anaSeen = true;
    }
    if (r >= 0) {
      records_[static_cast<std::size_t>(r)].resultLines = lineCounter;
      ++lineCounter;
    }
  }

  // 9. Without any aggregate the file holds no finished combination.
  if (!anaSeen) {
    records_.clear();
    message = kNoSuitableData;
    return false;
  }
  keptTime_ = time;
  return true;
}

}  // namespace kelmo
