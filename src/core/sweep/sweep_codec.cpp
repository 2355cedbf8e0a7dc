/*
 * Turns a sweep plan, a run's result and a work report into flat byte strings and back.
 * appendValue and ByteReader::read copy plain values byte for byte. Each string or list is written
 * as a 64-bit count followed by its items, so a decoder must read fields in exactly the order its
 * encoder appends them. Decoders return false on short or malformed input, and the top-level ones
 * also refuse leftover bytes.
 */
#include "core/sweep/sweep_codec.h"

#include <cstdint>

namespace kelmo {

// Reads the 64-bit length that appendString writes, then that many bytes.
bool ByteReader::readString(std::string& text) {
  std::uint64_t size = 0;
  if (!read(size) || in_.size() < size) return false;
  text.assign(in_.data(), size);
  in_.remove_prefix(size);
  return true;
}

void appendString(std::string& out, std::string_view text) {
  appendValue(out, static_cast<std::uint64_t>(text.size()));
  out.append(text);
}

// This order is the layout decodeSettings reads back, so a field added or moved here needs the
// same change there. It also changes SweepPlan::fingerprint, which hashes these bytes.
void encodeSettings(std::string& out, const EngineSettings& s) {
  appendValue(out, s.DIM);
  appendValue(out, s.RBR_FJE);
  appendValue(out, s.A);
  appendValue(out, s.representation);
  appendValue(out, s.I);
  appendValue(out, s.O);
  appendValue(out, s.bestOnly);
  appendValue(out, s.lower);
  appendValue(out, s.upper);
  appendValue(out, s.dataPointCount);
  appendValue(out, s.dataPoints);
  appendString(out, s.printFormat);
  appendString(out, s.projectName);
  appendValue(out, s.run);
}

bool decodeSettings(ByteReader& in, EngineSettings& s) {
  return in.read(s.DIM) && in.read(s.RBR_FJE) && in.read(s.A) && in.read(s.representation) &&
         in.read(s.I) && in.read(s.O) && in.read(s.bestOnly) && in.read(s.lower) &&
         in.read(s.upper) && in.read(s.dataPointCount) && in.read(s.dataPoints) &&
         in.readString(s.printFormat) && in.readString(s.projectName) && in.read(s.run);
}

std::string encodePlan(const SweepPlan& plan) {
  std::string out;
  encodeSettings(out, plan.settings);
  appendValue(out, plan.seed);
  appendValue(out, plan.J);
  appendValue(out, static_cast<std::uint64_t>(plan.combinations.size()));
  for (const RunValues& v : plan.combinations) appendValue(out, v);
  // The shard is written even when absent, as a default ShardSpec, so the layout never depends on
  // the flag.
  appendValue(out, plan.shard.has_value());
  appendValue(out, plan.shard.value_or(ShardSpec{}));
  appendValue(out, static_cast<std::uint64_t>(plan.selected.size()));
  for (std::size_t c : plan.selected) appendValue(out, static_cast<std::uint64_t>(c));
  return out;
}

bool decodePlan(std::string_view bytes, SweepPlan& plan) {
  ByteReader in(bytes);
  std::uint64_t count = 0;
  // A count larger than the whole input cannot be genuine, since each entry takes at least one
  // byte, so it is refused before resize allocates for it.
  if (!decodeSettings(in, plan.settings) || !in.read(plan.seed) || !in.read(plan.J) ||
      !in.read(count) || count > bytes.size())
    return false;
  plan.combinations.resize(count);
  for (RunValues& v : plan.combinations)
    if (!in.read(v)) return false;
  bool sharded = false;
  ShardSpec shard;
  if (!in.read(sharded) || !in.read(shard) || !in.read(count) || count > bytes.size()) return false;
  plan.shard = sharded ? std::optional<ShardSpec>(shard) : std::nullopt;
  plan.selected.resize(count);
  for (std::size_t& c : plan.selected) {
    std::uint64_t value = 0;
    // Every selected number must index a combination, so combinationOf cannot read past
    // combinations.
    if (!in.read(value) || value >= plan.combinations.size()) return false;
    c = value;
  }
  // Trailing bytes are refused. J must be at least 1 because the task arithmetic divides by J.
  return in.atEnd() && plan.J >= 1;
}

std::string encodeRunResult(const RunResult& r) {
  std::string out;
  appendValue(out, static_cast<std::uint64_t>(r.task));
  appendValue(out, r.evaluations);
  appendValue(out, r.hitFlag);
  appendValue(out, r.hitIteration);
  appendValue(out, r.finalBest);
  appendValue(out, r.stopped);
  appendValue(out, static_cast<std::uint64_t>(r.lines.size()));
  for (const std::string& line : r.lines) appendString(out, line);
  return out;
}

bool decodeRunResult(std::string_view bytes, RunResult& r) {
  ByteReader in(bytes);
  std::uint64_t task = 0, count = 0;
  if (!in.read(task) || !in.read(r.evaluations) || !in.read(r.hitFlag) ||
      !in.read(r.hitIteration) || !in.read(r.finalBest) || !in.read(r.stopped) || !in.read(count) ||
      count > bytes.size())
    return false;
  r.task = task;
  r.lines.assign(count, std::string());
  for (std::string& line : r.lines)
    if (!in.readString(line)) return false;
  return in.atEnd();
}

std::string encodeWorkReport(std::uint32_t wanted, const std::vector<RunResult>& runs) {
  std::string out;
  appendValue(out, wanted);
  appendValue(out, static_cast<std::uint64_t>(runs.size()));
  // Each run is nested as a length-prefixed string, so decodeWorkReport hands decodeRunResult
  // exactly one run's bytes, and that function's atEnd check applies per run.
  for (const RunResult& run : runs) appendString(out, encodeRunResult(run));
  return out;
}

bool decodeWorkReport(std::string_view bytes, WorkReport& report) {
  ByteReader in(bytes);
  std::uint64_t count = 0;
  if (!in.read(report.wanted) || !in.read(count) || count > bytes.size()) return false;
  report.runs.resize(count);
  std::string run;
  for (RunResult& result : report.runs)
    if (!in.readString(run) || !decodeRunResult(run, result)) return false;
  return in.atEnd();
}

}  // namespace kelmo
