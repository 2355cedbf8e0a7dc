// Reading the run index of a generated output file, next to the least any reader must do: read
// the bytes and find the line ends with memchr.
//
//   kelmo_reader_bench [--size-mb=N] [--file=PATH] [--keep] [benchmark options]
//
// Without --file it writes an output file of about N MB (default 8) in the temporary folder, in
// the layout a series writes (#PAR, result lines, #ANA after every fifth run), and deletes it at
// the end unless --keep is given.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/runner/run_index.h"

namespace kelmo {
namespace {

std::string benchFile;

void generate(const std::string& path, long long bytes) {
  std::ofstream out(path, std::ios::binary);
  std::string chunk;
  long long written = 0;
  int combination = 0;
  while (written < bytes) {
    ++combination;
    for (int run = 1; run <= 5; ++run) {
      chunk += "#PAR V_POP=" + std::to_string(10 + combination % 290) +
               ", BR_B=26, M=5, BR_MUT=" + std::to_string(combination % 97) +
               ", VRSTA=" + std::to_string(run) + "/5\r\n";
      for (int line = 1; line <= 12; ++line) {
        char text[128];
        std::snprintf(text, sizeof text, "%4d: 01101001011010110101101011 x=%f, f(x)=%f\r\n",
                      line * 8, 0.001 * line - 0.25, 0.9 + 0.001 * line);
        chunk += text;
      }
    }
    chunk += "#ANA1 0.60\r\n#ANA2 57\r\n#ANA3 0.999997\r\n";
    if (chunk.size() > (1 << 20)) {
      out << chunk;
      written += static_cast<long long>(chunk.size());
      chunk.clear();
    }
  }
  out << chunk;
}

struct QuietProgress : ReadProgress {};

void BM_ReadRunIndex(benchmark::State& state) {
  RunIndex index;
  QuietProgress progress;
  std::string message;
  std::size_t records = 0;
  for (auto _ : state) {
    index.markOutOfDate();
    if (!index.read(benchFile, progress, message)) state.SkipWithError(message.c_str());
    records = index.records().size();
  }
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(benchFile));
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["records"] = static_cast<double>(records);
}

// What `wc -l` does: read the file in large blocks and count the line ends.
void BM_CountLines(benchmark::State& state) {
  std::vector<char> block(1 << 20);
  long long lines = 0;
  for (auto _ : state) {
    const int fd = ::open(benchFile.c_str(), O_RDONLY);
    lines = 0;
    ssize_t got = 0;
    while ((got = ::read(fd, block.data(), block.size())) > 0) {
      const char* p = block.data();
      const char* end = p + got;
      while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p)))) {
        ++lines;
        ++p;
      }
    }
    ::close(fd);
    benchmark::DoNotOptimize(lines);
  }
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(benchFile));
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK(BM_CountLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRunIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelmo

int main(int argc, char** argv) {
  long long sizeMb = 8;
  bool keep = false;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--size-mb=", 0) == 0) {
      sizeMb = std::atoll(arg.c_str() + 10);
    } else if (arg.rfind("--file=", 0) == 0) {
      kelmo::benchFile = arg.substr(7);
    } else if (arg == "--keep") {
      keep = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  const bool generated = kelmo::benchFile.empty();
  if (generated) {
    kelmo::benchFile = (std::filesystem::temp_directory_path() /
                        ("kelmo-reader-bench-" + std::to_string(::getpid()) + ".izl"))
                           .string();
    kelmo::generate(kelmo::benchFile, sizeMb << 20);
    std::fprintf(stderr, "output file: %s\n", kelmo::benchFile.c_str());
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (generated && !keep) std::filesystem::remove(kelmo::benchFile);
  return 0;
}
