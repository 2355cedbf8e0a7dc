// The reader of --resume on any bytes, for a small sweep and for one of its shards. Input: one
// byte that picks the sweep and what the file is, then the bytes.
//
// Any file: a resume point lies inside the file, at the end of a line, after whole combinations.
// A file the sweep wrote, cut anywhere, resumes from the end of its last complete combination;
// cut and then given a last line of other bytes, it resumes only when those are the beginning of
// the line that belongs there (the numbers of an #ANA line excepted: they are known only once the
// combination's runs are done).

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/engine/engine.h"
#include "core/sweep/independent_run.h"
#include "core/sweep/ordered_writer.h"
#include "core/sweep/shard_file.h"
#include "core/sweep/sweep_plan.h"
#include "core/sweep/sweep_resume.h"
#include "memory_file.h"

namespace {

using namespace kelmo;

void check(bool condition) {
  if (!condition) std::abort();
}

struct Sweep {
  SweepPlan plan;
  std::string header;
  std::string full;  // the file of the whole sweep
};

// Three populations of two runs each, a few iterations: runs cost microseconds.
Sweep makeSweep(bool sharded) {
  Experiment experiment;
  experiment.p1 = {3, 9, 3};
  experiment.p2 = {4, 4, 1};
  experiment.p3Percent = {0, 0, 20};
  experiment.p4Percent = {30, 30, 20};
  experiment.I = 8;
  experiment.J = 2;
  Sweep sweep;
  const auto shard = sharded ? std::optional<ShardSpec>(ShardSpec{2, 2}) : std::nullopt;
  sweep.plan = makeSweepPlan(experiment, "fuzz.ul", 7, shard);
  sweep.header = sharded ? shardHeaderLine(sweep.plan) : std::string();
  char path[] = "/tmp/kelmo-resume-fuzz-XXXXXX";
  const int fd = ::mkstemp(path);
  check(fd >= 0);
  ::close(fd);
  {
    SweepFile file;
    check(file.open(path, SweepFile::OpenMode::Overwrite) && file.write(sweep.header));
    OrderedWriter writer(sweep.plan, file, 0, "");
    for (std::size_t task = 0; task < sweep.plan.taskCount(); ++task) {
      auto engine = std::make_unique<Engine>();
      engine->settings = sweep.plan.settings;
      check(writer.accept(runIndependent(*engine, sweep.plan, task)));
    }
  }
  const int in = ::open(path, O_RDONLY);
  char buffer[4096];
  for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;) sweep.full.append(buffer, n);
  ::close(in);
  ::unlink(path);
  return sweep;
}

// Where a file that is `length` bytes of the whole sweep resumes: after its last complete
// combination (or after the header).
std::uint64_t resumeLength(const Sweep& sweep, std::size_t length) {
  std::uint64_t point = length >= sweep.header.size() ? sweep.header.size() : 0;
  for (std::size_t at = sweep.full.find("#ANA3"); at != std::string::npos;
       at = sweep.full.find("#ANA3", at + 1)) {
    const std::size_t end = sweep.full.find('\n', at) + 1;
    if (end <= length) point = end;
  }
  return point;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Sweep sweeps[2] = {makeSweep(false), makeSweep(true)};
  static fuzz::MemoryFile file;
  if (size < 3) return 0;
  const Sweep& sweep = sweeps[data[0] & 1];
  const int mode = (data[0] >> 1) % 3;  // 0: the bytes; 1: a cut sweep; 2: with a last line
  const std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::size_t cut = (data[1] | (data[2] << 8)) % (sweep.full.size() + 1);
  std::string text = bytes;
  std::string last;  // mode 2: the bytes given as the last line, without line ends
  if (mode > 0) {
    text = sweep.full.substr(0, cut);
    for (char c : mode == 2 ? bytes : std::string())
      if (c != '\n') last += c;
    text += last;
  }
  file.set(text);

  std::string why;
  const auto point = findResumePoint(file.path(), sweep.plan, sweep.header, why);
  if (point) {
    check(point->length <= text.size());
    check(point->length == 0 || text[point->length - 1] == '\n');
    check(point->firstTask % static_cast<std::size_t>(sweep.plan.J) == 0);
    check(point->firstTask <= sweep.plan.taskCount());
    check(!point->needsHeader || (!sweep.header.empty() && point->length == 0));
  } else {
    check(!why.empty());
  }
  if (mode == 1) {
    check(point.has_value());
    check(point->length == resumeLength(sweep, cut));
  }
  if (mode == 2 && !last.empty()) {
    const std::string rest = sweep.full.substr(cut);
    if (rest.compare(0, last.size(), last) == 0 && last.size() < rest.size())
      check(point.has_value());
    if (point && rest.compare(0, last.size(), last) != 0) {
      // Only the number of an #ANA line is taken on trust.
      const std::size_t end = cut == 0 ? std::string::npos : text.rfind('\n', cut - 1);
      const std::size_t begin = end == std::string::npos ? 0 : end + 1;
      check(text.compare(begin, 4, "#ANA") == 0);
    }
  }
  return 0;
}
