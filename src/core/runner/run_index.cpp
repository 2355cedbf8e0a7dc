#include "core/runner/run_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <string_view>

#include "core/common/number_text.h"
#include "core/runner/line_reader.h"
#include "core/runner/output_format.h"

namespace kelmo {
namespace {

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

// The records of a large file fill megabytes of fresh memory; in pages of 2 MB that costs a
// fraction of the page faults. Only a hint: nothing changes where the system does not take it.
void adviseHugePages(void* data, std::size_t bytes) {
  constexpr std::uintptr_t kHuge = 2u << 20;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

bool startsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// Moves the progress window through 0..99 as the bytes of the file go by, polling "Prekini" at
// most once per percent.
class ByteProgress {
 public:
  ByteProgress(ReadProgress& progress, std::int64_t size) : progress_(progress), size_(size) {}

  // False when the user pressed "Prekini".
  bool at(std::int64_t offset) {
    if (offset < next_) return true;
    const std::int64_t percent = size_ > 0 ? offset * 100 / size_ : 0;
    if (progress_.cancelRequested()) return false;
    const std::int64_t shown = percent < 99 ? percent : 99;
    progress_.setPosition(static_cast<int>(shown));
    // The first offset of the next percent.
    next_ = size_ > 0 && shown < 99 ? ((shown + 1) * size_ + 99) / 100 : INT64_MAX;
    return true;
  }

 private:
  ReadProgress& progress_;
  std::int64_t size_;
  std::int64_t next_ = 0;
};

// A run of more than 2^31 lines (a file of many gigabytes) keeps the largest count there is.
void addResultLines(RunRecord& record, std::int64_t lines) {
  const std::int64_t total = record.resultLines + lines;
  record.resultLines = static_cast<std::int32_t>(total < INT32_MAX ? total : INT32_MAX);
}

// What one "#ANA" line says. False with the message when it cannot be used.
bool applyAnaLine(std::string_view line, RunRecord* record, std::string& message) {
  const std::string_view rest = line.substr(kAnaTag.size());
  int kind = 0;
  std::size_t used = 0;
  if (!scanInt(rest, kind, &used)) {
    message = kBadAnaTag;
    return false;
  }
  if (kind < 1 || kind > 3) {
    message = kUnsupportedAna;
    return false;
  }
  // Aggregates before the first run belong to no record: checked, but not kept.
  if (!record) return true;
  const std::string_view value = rest.substr(used);
  double number = 0.0;
  int integer = 0;
  if (kind == 1 && scanDouble(value, number)) record->ANA1 = static_cast<float>(number);
  if (kind == 2 && scanInt(value, integer)) record->ANA2 = integer;
  if (kind == 3 && scanDouble(value, number)) record->ANA3 = static_cast<float>(number);
  return true;
}

}  // namespace

bool RunIndex::read(const std::string& path, ReadProgress& progress, std::string& message) {
  message.clear();
  // Nothing to do while the file is unchanged.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    message = kCannotReadData;
    return false;
  }
  const auto fileTime = [](const struct stat& s) {
    return FileTime{static_cast<std::int64_t>(s.st_mtim.tv_sec),
                    static_cast<std::int64_t>(s.st_mtim.tv_nsec)};
  };
  if (keptTime_ && *keptTime_ == fileTime(info)) return true;

  // Only a regular file is read, and opening never waits (a FIFO would block in open()).
  int fd = -1;
  for (int attempt = 0; attempt < 10 && fd < 0; ++attempt)
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const FdCloser closer(fd);
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    message = kCannotReadData;
    return false;
  }
  records_.clear();
  keptTime_.reset();

  // One pass over the file as large as it is now. A run that goes on writing it changes its
  // size or time: then what was read is used, but not kept as current.
  const std::int64_t size = info.st_size;
  const FileTime startTime = fileTime(info);
  progress.start(0, 200);
  ByteProgress percent(progress, size);
  LineReader reader(fd, size);
  std::vector<RunRecord> records;
  // A run group takes more than 64 bytes, so this is room for every record; memory that is not
  // used is never touched, and growing the array step by step cost more than the reading.
  try {
    records.reserve(static_cast<std::size_t>(size / 64));
    adviseHugePages(records.data(), records.capacity() * sizeof(RunRecord));
  } catch (const std::bad_alloc&) {
    // Grow as the records come.
  }
  bool anaSeen = false;
  std::string_view line;
  if (!percent.at(0)) return false;
  // Only lines that begin with "#" need a look; the result lines between them are only counted.
  for (;;) {
    std::int64_t skipped = 0;
    const LineReader::Status status = reader.nextTagged('#', line, skipped);
    if (status == LineReader::Status::Error) {
      message = kCannotReadData;
      return false;
    }
    if (!records.empty()) addResultLines(records.back(), skipped);
    if (status == LineReader::Status::End) break;
    if (!percent.at(reader.offset())) return false;
    if (status == LineReader::Status::Skipped) continue;
    if (!reader.lineEnded()) {
      // Read below unless the file turns out to have changed: it may be half written.
      if (::fstat(fd, &info) != 0 || info.st_size != size || fileTime(info) != startTime) break;
    }
    RunRecord* current = records.empty() ? nullptr : &records.back();
    if (startsWith(line, kParTag)) {
      RunRecord record;
      RunValues values;
      if (parseParLine(line, values, record.run, record.runs) < 6) {
        message = kBadParTag;
        return false;
      }
      record.V_POP = values.V_POP;
      record.BR_B = values.BR_B;
      record.M = values.M;
      record.BR_MUT = values.BR_MUT;
      record.resultOffset = reader.offset();
      try {
        records.push_back(record);
      } catch (const std::bad_alloc&) {
        message = kNoMemory;
        return false;
      }
    } else {
      if (startsWith(line, kAnaTag)) {
        if (!applyAnaLine(line, current, message)) return false;
        anaSeen = anaSeen || current != nullptr;
      }
      if (current) addResultLines(*current, 1);
    }
  }

  // Without any aggregate the file holds no finished combination.
  if (!anaSeen) {
    message = kNoSuitableData;
    return false;
  }
  records_ = std::move(records);
  const bool unchanged =
      ::fstat(fd, &info) == 0 && info.st_size == size && fileTime(info) == startTime;
  if (unchanged) {
    keptTime_ = startTime;
  } else {
    keptTime_.reset();
  }
  return true;
}

}  // namespace kelmo
