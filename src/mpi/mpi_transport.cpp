/*
 * Carries a kelmo-mpi job's messages: collective start-up calls that every rank makes in the same
 * order, a gather of thread and core counts to rank 0, a non-blocking look for one waiting
 * message, the two-number grant payload, and an Outbox whose sends stay listed until MPI_Test
 * reports them done. broadcastStart or broadcastExitCode on rank 0 must pair call for call with
 * receiveStart on the other ranks.
 */
#include "mpi/mpi_transport.h"

#include <thread>
#include <vector>

#include "core/sweep/sweep_codec.h"
#include "core/sweep/worker_pool.h"

namespace kelmo {
namespace {

void broadcastInt(int& value) { MPI_Bcast(&value, 1, MPI_INT, 0, MPI_COMM_WORLD); }

}  // namespace

// The four broadcasts match receiveStart's in order (status, jobs, size, bytes); the size goes
// first so the other ranks can size their buffer.
void broadcastStart(const SweepPlan& plan, int jobs) {
  int go = kGo;
  broadcastInt(go);
  broadcastInt(jobs);
  std::string bytes = encodePlan(plan);
  std::uint64_t size = bytes.size();
  MPI_Bcast(&size, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD);
  MPI_Bcast(bytes.data(), static_cast<int>(size), MPI_BYTE, 0, MPI_COMM_WORLD);
}

void broadcastExitCode(int code) { broadcastInt(code); }

// A status other than kGo is the exit code and ends the exchange there; an unreadable plan yields
// exit code 1.
std::optional<MpiStart> receiveStart(int& exitCode) {
  int status = 0;
  broadcastInt(status);
  if (status != kGo) {
    exitCode = status;
    return std::nullopt;
  }
  MpiStart start;
  broadcastInt(start.jobs);
  std::uint64_t size = 0;
  MPI_Bcast(&size, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD);
  std::string bytes(size, '\0');
  MPI_Bcast(bytes.data(), static_cast<int>(size), MPI_BYTE, 0, MPI_COMM_WORLD);
  if (!decodePlan(bytes, start.plan)) {
    exitCode = 1;
    return std::nullopt;
  }
  return start;
}

ThreadCounts gatherThreadCounts(int threads) {
  int rank = 0, ranks = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  const int mine[2] = {threads, coreCount()};
  // MPI_Gather uses only the root's receive buffer, so other ranks pass an empty vector, their
  // loop below never runs, and they get zero counts. Example: two ranks sending {4, 8} and {16, 8}
  // give threads 20 and one rank short of cores.
  std::vector<int> all(rank == 0 ? 2 * static_cast<std::size_t>(ranks) : 0);
  MPI_Gather(mine, 2, MPI_INT, all.data(), 2, MPI_INT, 0, MPI_COMM_WORLD);
  ThreadCounts counts;
  for (std::size_t r = 0; r + 1 < all.size(); r += 2) {
    counts.threads += all[r];
    if (all[r] > all[r + 1]) ++counts.ranksShortOfCores;
  }
  return counts;
}

std::optional<Incoming> receiveWaiting(int source, std::string& bytes) {
  int arrived = 0;
  MPI_Status status;
  MPI_Iprobe(source, MPI_ANY_TAG, MPI_COMM_WORLD, &arrived, &status);
  if (!arrived) return std::nullopt;
  int count = 0;
  MPI_Get_count(&status, MPI_BYTE, &count);
  bytes.resize(static_cast<std::size_t>(count));
  MPI_Recv(bytes.data(), count, MPI_BYTE, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD,
           MPI_STATUS_IGNORE);
  return Incoming{status.MPI_SOURCE, status.MPI_TAG};
}

std::string encodeGrant(std::uint64_t first, std::uint64_t count) {
  std::string bytes;
  appendValue(bytes, first);
  appendValue(bytes, count);
  return bytes;
}

bool decodeGrant(const std::string& bytes, std::uint64_t& first, std::uint64_t& count) {
  ByteReader in(bytes);
  return in.read(first) && in.read(count) && in.atEnd();
}

Outbox::~Outbox() {
  // A send still in flight (to a rank that has ended) may read its bytes until it completes:
  // its request is released and its bytes are left allocated.
  for (Pending& p : pending_) MPI_Request_free(&p.request);
  // Moving the list hands its nodes over without moving their strings, so the buffers given to
  // MPI_Isend stay where they were.
  if (!pending_.empty()) new std::list<Pending>(std::move(pending_));
}

void Outbox::send(int rank, int tag, std::string bytes) {
  // The entry is in the list before MPI_Isend sees its bytes; list entries do not move as others
  // are added or erased, so the buffer stays put until the send completes.
  Pending& p = pending_.emplace_back();
  p.bytes = std::move(bytes);
  MPI_Isend(p.bytes.data(), static_cast<int>(p.bytes.size()), MPI_BYTE, rank, tag, MPI_COMM_WORLD,
            &p.request);
}

bool Outbox::flush(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (progress(); !pending_.empty() && std::chrono::steady_clock::now() < until; progress())
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  return pending_.empty();
}

void Outbox::progress() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    int done = 0;
    MPI_Test(&it->request, &done, MPI_STATUS_IGNORE);
    it = done ? pending_.erase(it) : std::next(it);
  }
}

}  // namespace kelmo
