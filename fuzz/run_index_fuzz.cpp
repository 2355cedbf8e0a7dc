// The output-file reader on any bytes. On success the index must describe the file: at least one
// record, offsets in order and inside the file. The line reader under it must give the same lines
// whatever the size of its blocks, and "Prekini" must end a read quietly.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/runner/line_reader.h"
#include "core/runner/run_index.h"
#include "memory_file.h"

namespace {

struct CancelAt : kelmo::ReadProgress {
  int poll;
  explicit CancelAt(int at) : poll(at) {}
  bool cancelRequested() override { return poll-- == 0; }
};

struct Tagged {
  std::vector<std::string> lines;
  std::vector<std::int64_t> skipped;
  std::vector<std::int64_t> offsets;
  bool operator==(const Tagged&) const = default;
};

Tagged readTagged(int fd, std::int64_t size, std::size_t block) {
  ::lseek(fd, 0, SEEK_SET);
  kelmo::LineReader reader(fd, size, block);
  Tagged out;
  out.skipped.push_back(0);
  std::string_view line;
  for (;;) {
    std::int64_t skipped = 0;
    const auto status = reader.nextTagged('#', line, skipped);
    out.skipped.back() += skipped;
    if (status == kelmo::LineReader::Status::Error) std::abort();
    if (status == kelmo::LineReader::Status::End) break;
    if (status != kelmo::LineReader::Status::Line) continue;
    out.lines.emplace_back(line);
    out.offsets.push_back(reader.offset());
    out.skipped.push_back(0);
  }
  if (reader.offset() != size) std::abort();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelmo;
  static fuzz::MemoryFile file;
  file.set(data, size);

  RunIndex index;
  ReadProgress progress;
  std::string message;
  if (index.read(file.path(), progress, message)) {
    const auto& records = index.records();
    if (records.empty() || !message.empty()) std::abort();
    std::int64_t previous = 0;
    for (const RunRecord& record : records) {
      if (record.resultOffset <= previous || record.resultOffset > static_cast<std::int64_t>(size))
        std::abort();
      if (record.resultLines < 0) std::abort();
      previous = record.resultOffset;
    }
  } else if (message.empty()) {
    std::abort();  // only "Prekini" fails without a message
  }

  CancelAt cancel(size > 0 ? data[0] % 3 : 0);
  RunIndex cancelled;
  if (!cancelled.read(file.path(), cancel, message) && message.empty() && cancel.poll >= 0)
    std::abort();

  const auto whole = readTagged(file.fd(), static_cast<std::int64_t>(size), 1 << 20);
  // Blocks of a few bytes for short inputs; for long ones a read per byte would cost too much.
  const std::size_t spread = size > 1 ? data[1] : 0;
  const std::size_t block = size <= 512 ? 1 + spread % 13 : 16 + spread % 251;
  if (!(readTagged(file.fd(), static_cast<std::int64_t>(size), block) == whole)) std::abort();
  return 0;
}
