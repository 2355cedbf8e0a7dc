#pragma once

// kelmo-run's sweeps of independent runs (--jobs, --shard, --resume, and every run of kelmo-mpi)
// and the merging of shard files.

#include <csignal>
#include <string>

#include "cli/cli_options.h"
#include "cli/run_command.h"
#include "cli/sweep_backend.h"
#include "core/experiment/experiment.h"

namespace kelmo {

// Runs the checked experiment as a sweep of independent runs. `backend` null: threads of this
// process (--jobs). `stop` is set by Ctrl+C.
int runSweep(const CliOptions& options, const Experiment& experiment, CliStreams streams,
             const volatile std::sig_atomic_t* stop, SweepBackend* backend);

// --merge OUTPUT SHARD... `stop` is set by Ctrl+C: the merge is abandoned, OUTPUT untouched.
int runMerge(const CliOptions& options, CliStreams streams, const volatile std::sig_atomic_t* stop);

// Combinations of options that cannot go together; empty when none.
std::string sweepOptionConflict(const CliOptions& options);

}  // namespace kelmo
