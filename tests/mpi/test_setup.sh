# Sourced by the MPI test scripts, which take KELMO_RUN KELMO_MPI MPIEXEC: names them, moves into
# a temporary folder removed at exit, and sets the options mpirun needs on a test machine.
run=$1
mpi=$2
mpiexec=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
flags="--oversubscribe"
[ "$(id -u)" -ne 0 ] || flags="$flags --allow-run-as-root"
# Containers often forbid the cross-process copy of the shared-memory transport.
export OMPI_MCA_btl_vader_single_copy_mechanism=none

# The process of a rank of the job that writes this folder's OUTPUT; empty while it has not started.
rank_pid() {  # rank number, OUTPUT
  for pid in $(pgrep -f "$dir/$2" || true); do
    if tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=$1"; then
      echo "$pid"
      return
    fi
  done
}
