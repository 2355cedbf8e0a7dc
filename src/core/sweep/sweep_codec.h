#pragma once

// Byte encodings of a sweep plan and of a run's result, for handing work between the processes
// of one program (the same build on every machine): plain values in the machine's own layout.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/engine/engine_settings.h"
#include "core/sweep/independent_run.h"
#include "core/sweep/sweep_plan.h"

namespace kelmo {

template <typename T>
void appendValue(std::string& out, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads from the front of `in`; false (and nothing read) when too few bytes are left.
class ByteReader {
 public:
  explicit ByteReader(std::string_view in) : in_(in) {}
  template <typename T>
  bool read(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (in_.size() < sizeof value) return false;
    std::memcpy(&value, in_.data(), sizeof value);
    in_.remove_prefix(sizeof value);
    return true;
  }
  bool readString(std::string& text);
  bool atEnd() const { return in_.empty(); }

 private:
  std::string_view in_;
};

void appendString(std::string& out, std::string_view text);

void encodeSettings(std::string& out, const EngineSettings& settings);
bool decodeSettings(ByteReader& in, EngineSettings& settings);

std::string encodePlan(const SweepPlan& plan);
bool decodePlan(std::string_view bytes, SweepPlan& plan);

std::string encodeRunResult(const RunResult& result);
bool decodeRunResult(std::string_view bytes, RunResult& result);

// What a computing process tells the one that writes the file: the runs it has finished since
// its last report and how many more tasks it wants.
struct WorkReport {
  std::uint32_t wanted = 0;
  std::vector<RunResult> runs;
};
std::string encodeWorkReport(std::uint32_t wanted, const std::vector<RunResult>& runs);
bool decodeWorkReport(std::string_view bytes, WorkReport& report);

}  // namespace kelmo
