#!/bin/sh
# kelmo-mpi writes the file kelmo-run --jobs writes, for any number of ranks and of threads in
# each, and refuses an experiment that cannot run on every rank without writing anything.
#   same_file_test.sh KELMO_RUN KELMO_MPI MPIEXEC
set -eu
. "$(dirname "$0")/test_setup.sh"

experiment() {  # selection, representation, print format
  printf '# A %s\r\n# %s\r\n# RBR_FJE 10\r\n# DIM 2\r\n# G -1.5 2.0\r\n# G -1.5 2.0\r\n' "$1" "$2"
  printf '# vVELPOP 3 300 99\r\n# vNB 12 20 8\r\n# vM 20 50 30\r\n# vK_MUT 10 30 20\r\n'
  printf '# I 25\r\n# J 2\r\n# O 0\r\n# S %s\r\n' "$3"
}

for case in "1 BINARNI PRIKAZ" "0 FP PRIKAZ"; do
  set -- $case
  experiment "$1" "$2 $3" "R: V V F." > x.ul
  "$run" --seed 7 -u x.ul -i jobs.izl --jobs 2 --quiet 2>/dev/null
  # ranks and threads in each: one rank alone, ranks without threads of their own, both
  for layout in "1 2" "2 1" "2 2" "4 1"; do
    set -- $layout
    "$mpiexec" $flags -np "$1" "$mpi" --jobs "$2" --seed 7 -u x.ul -i mpi.izl --quiet 2>/dev/null
    cmp jobs.izl mpi.izl || { echo "FAIL: -np $1 --jobs $2 differs from --jobs 2 ($case)"; exit 1; }
    rm mpi.izl
  done
done

# kelmo-mpi's own help: --jobs is the threads of every rank.
"$mpiexec" $flags -np 1 "$mpi" --help | grep -q -- "--jobs N       threads in every rank" ||
  { echo "FAIL: kelmo-mpi --help does not describe its --jobs"; exit 1; }

# A print format with more variables than the experiment has cannot run.
experiment 1 "BINARNI PRIKAZ" "V V V." > bad.ul
status=0
"$mpiexec" $flags -np 3 "$mpi" --seed 7 -u bad.ul -i bad.izl >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: refusal exit status $status, not 2"; exit 1; }
[ ! -e bad.izl ] || { echo "FAIL: a refused experiment wrote its output file"; exit 1; }
echo "kelmo-mpi: same files for every layout of ranks and threads; refusal on every rank"
