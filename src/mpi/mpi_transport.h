#pragma once

// The messages of a kelmo-mpi job and the means of passing them. Rank 0 writes the file and
// hands out tasks; every rank (rank 0 too) computes runs on threads of its own:
//   start:  rank 0 broadcasts kGo (or an exit code: nothing runs), the --jobs value and the plan;
//           every rank then tells rank 0 its thread count and cores (a gather);
//   rank r -> 0:  kReport  the runs it finished and how many more tasks it wants;
//                 kStopRequest  it got a stop signal;  kBye  its threads have ended;
//   rank 0 -> r:  kGrant  tasks first .. first + count - 1 (count 0: none is left);
//                 kStop  abandon the runs in progress and end.

#include <mpi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <list>
#include <optional>
#include <string>

#include "core/sweep/sweep_plan.h"

namespace kelmo {

enum MpiTag : int { kReport = 1, kStopRequest, kBye, kGrant, kStop };

constexpr int kGo = -1;

// What every rank knows once the job has started.
struct MpiStart {
  int jobs = 1;  // the --jobs value: threads in each rank (0: one per core the rank may use)
  SweepPlan plan;
};

// Rank 0: starts the job; the others: MpiStart when it starts, else the exit code they end with.
void broadcastStart(const SweepPlan& plan, int jobs);
void broadcastExitCode(int code);
std::optional<MpiStart> receiveStart(int& exitCode);

struct ThreadCounts {
  long long threads = 0;      // over all ranks
  int ranksShortOfCores = 0;  // ranks with more threads than cores they may use
};
// Every rank gives its thread count and the cores it may use; rank 0 gets the totals.
ThreadCounts gatherThreadCounts(int threads);

// A message that was waiting: who sent it, its tag; its bytes go into the caller's buffer.
struct Incoming {
  int source = 0;
  int tag = 0;
};
std::optional<Incoming> receiveWaiting(int source, std::string& bytes);

std::string encodeGrant(std::uint64_t first, std::uint64_t count);
bool decodeGrant(const std::string& bytes, std::uint64_t& first, std::uint64_t& count);

// Rank 0's sends: they never wait for the receiver (a computing rank may itself be sending).
class Outbox {
 public:
  Outbox() = default;
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;
  // Lets the sends still in flight finish on their own.
  ~Outbox();
  void send(int rank, int tag, std::string bytes);
  // Forgets the sends that have completed.
  void progress();
  // Waits at most `limit` for every send to complete; false when some did not.
  bool flush(std::chrono::milliseconds limit);

 private:
  struct Pending {
    MPI_Request request;
    std::string bytes;
  };
  std::list<Pending> pending_;
};

// The sleep between two looks for a message: it starts short after anything happened and
// doubles while nothing does, so that a quick exchange is answered quickly and a long run does
// not cost thousands of wake-ups a second. (MPI's own blocking waits spin on a core.)
class PollPause {
 public:
  std::chrono::microseconds current() const { return pause_; }
  void after(bool active) { pause_ = active ? kShortest : std::min(pause_ * 2, kLongest); }

 private:
  static constexpr std::chrono::microseconds kShortest{20};
  static constexpr std::chrono::microseconds kLongest{2000};
  std::chrono::microseconds pause_ = kShortest;
};

}  // namespace kelmo
