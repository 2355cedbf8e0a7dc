#!/bin/sh
# Stopping a kelmo-mpi job ends it as Ctrl+C ends kelmo-run: a message, and the file cut back to
# its last complete combination, a prefix of the uninterrupted sweep's file (dead_rank_test.sh
# shows that --resume finishes such a file). Ctrl+C on mpirun reaches the ranks as SIGTERM (Open
# MPI sends SIGCONT, SIGTERM a second later and SIGKILL a second after that); mpirun passes
# SIGUSR1 on as it is; a SIGTERM may also reach one computing rank alone.
#   stop_test.sh KELMO_RUN KELMO_MPI MPIEXEC
set -eu
. "$(dirname "$0")/test_setup.sh"
skip=77

printf '# A 1\r\n# BINARNI PRIKAZ\r\n# RBR_FJE 10\r\n# DIM 2\r\n# G -1.5 2.0\r\n# G -1.5 2.0\r\n' > x.ul
printf '# vVELPOP 100 300 50\r\n# vNB 12 20 8\r\n# vM 20 50 30\r\n# vK_MUT 10 30 20\r\n' >> x.ul
printf '# I 2000\r\n# J 3\r\n# O 0\r\n# S R: V V F.\r\n' >> x.ul
"$run" --seed 5 -u x.ul -i full.izl --jobs 2 --quiet 2>/dev/null
full_size=$(stat -c %s full.izl)
# Where the complete combinations of the whole file end: after each #ANA3 line.
LC_ALL=C awk '{ at += length($0) + 1 } /^#ANA3/ { print at }' full.izl > ends.txt

# case: who gets which signal, and mpirun's exit status then ("any": not 0)
for case in "mpirun INT any" "mpirun USR1 130" "1 TERM 130"; do
  set -- $case
  rm -f part.izl
  "$mpiexec" $flags -np 2 "$mpi" --seed 5 -u x.ul -i "$dir/part.izl" --quiet 2>err.txt &
  job=$!
  target=""
  while kill -0 "$job" 2>/dev/null; do
    if [ "$1" = mpirun ]; then target=$job; else target=$(rank_pid "$1" part.izl); fi
    size=$(stat -c %s part.izl 2>/dev/null || echo 0)
    if [ -n "$target" ] && [ "$size" -ge $((full_size / 10)) ]; then
      kill -"$2" "$target"
      break
    fi
    sleep 0.02
  done
  status=0
  wait "$job" || status=$?
  size=$(stat -c %s part.izl)
  if [ "$size" -ge "$full_size" ]; then
    echo "SKIP: the sweep ended before it could be stopped ($case)"
    exit $skip
  fi
  fail() { echo "FAIL ($case): $1"; cat err.txt; exit 1; }
  if [ "$3" = any ]; then
    [ "$status" -ne 0 ] || fail "mpirun reported success"
  else
    [ "$status" -eq "$3" ] || fail "mpirun's exit status $status, not $3"
  fi
  grep -q "cut back to its last complete combination" err.txt || fail "no message"
  ! grep -q "MPI_ABORT" err.txt || fail "the job was aborted instead of ending"
  cmp -s -n "$size" part.izl full.izl || fail "not a prefix of the whole sweep"
  { [ "$size" -eq 0 ] || grep -qx "$size" ends.txt; } ||
    fail "$size bytes: not cut back to a complete combination"
done
echo "kelmo-mpi: Ctrl+C on mpirun, SIGUSR1 and a rank's SIGTERM stop the job cleanly"
