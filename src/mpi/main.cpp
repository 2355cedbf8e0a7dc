#include <mpi.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "cli/run_command.h"
#include "mpi/mpi_sweep.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStop(int signal) {
  // Ctrl+C on mpirun reaches every rank as SIGTERM (a second later SIGKILL follows), SIGUSR1 and
  // SIGUSR2 are passed on as they are, and a batch system may signal any rank: the job stops,
  // the file is cut back to its last complete combination. A second signal ends this rank.
  stopSignal = 1;
  kelmo::requestCliStop();
  std::signal(signal, SIG_DFL);
}

// When every rank of an Open MPI job runs on this machine, its ranks talk through shared memory,
// which Open MPI's ob1 layer does. Choosing it spares MPI_Init the probing for cluster
// interconnects, about a fifth of a second here. The user's own choice of OMPI_MCA_pml stands.
void preferSharedMemoryOnOneMachine() {
  const char* ranks = std::getenv("OMPI_COMM_WORLD_SIZE");
  const char* here = std::getenv("OMPI_COMM_WORLD_LOCAL_SIZE");
  if (ranks && here && std::strcmp(ranks, here) == 0) ::setenv("OMPI_MCA_pml", "ob1", 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a write error, not the end of the rank
  preferSharedMemoryOnOneMachine();
  MPI_Init(&argc, &argv);
  for (int signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) std::signal(signal, onStop);
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  int code = 0;
  if (rank == 0) {
    kelmo::MpiBackend backend;
    code = kelmo::runKelmoCli(argc, argv, {std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0},
                              &backend, kelmo::kMpiUsage);
    std::cout.flush();
    std::cerr.flush();
    backend.finish(code);
  } else {
    code = kelmo::runMpiWorker(&stopSignal);
  }
  MPI_Finalize();
  return code;
}
