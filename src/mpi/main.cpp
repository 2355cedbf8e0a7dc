#include <mpi.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "cli/run_command.h"
#include "mpi/mpi_sweep.h"

namespace {

extern "C" void onStop(int signal) {
  // Ctrl+C, or the SIGTERM that mpirun sends its ranks: cut the file back and end.
  kelmo::requestCliStop();
  std::signal(signal, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a write error, not the end of the rank
  MPI_Init(&argc, &argv);
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  int code = 0;
  if (rank == 0) {
    std::signal(SIGINT, onStop);
    std::signal(SIGTERM, onStop);
    kelmo::MpiBackend backend;
    code = kelmo::runKelmoCli(argc, argv, {std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0},
                              &backend);
    std::cout.flush();
    std::cerr.flush();
    backend.finish(code);
  } else {
    code = kelmo::runMpiWorker();
  }
  MPI_Finalize();
  return code;
}
