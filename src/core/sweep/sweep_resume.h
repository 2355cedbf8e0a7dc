#pragma once

// Where an interrupted sweep of independent runs goes on: the output file's "#PAR" lines must be
// the beginning of the plan's enumeration; the file is continued from the end of its last
// complete combination.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/sweep/sweep_plan.h"

namespace kelmo {

struct ResumePoint {
  std::uint64_t length = 0;  // the file is cut back to this many bytes
  std::size_t firstTask = 0;
  bool needsHeader = false;  // the shard line is missing (an empty file): write it first
};

// Reads the file at `path` against the plan, and does its last complete run again to see that
// the file's runs are this sweep's (its seed, print format and kind of run). `header` is the line
// the file must begin with (a shard's, with its line end), empty for an unsharded sweep. Nothing on
// a file that is not the beginning of this sweep; `why` says what differs.
std::optional<ResumePoint> findResumePoint(const std::string& path, const SweepPlan& plan,
                                           const std::string& header, std::string& why);

}  // namespace kelmo
