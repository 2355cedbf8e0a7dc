#!/bin/sh
# A computing rank killed in the middle of a sweep fails the whole job; the file it leaves holds
# complete run groups only, and --resume finishes it to the uninterrupted sweep's file.
#   dead_rank_test.sh KELMO_RUN KELMO_MPI MPIEXEC
set -eu
. "$(dirname "$0")/test_setup.sh"
skip=77

printf '# A 1\r\n# BINARNI PRIKAZ\r\n# RBR_FJE 10\r\n# DIM 2\r\n# G -1.5 2.0\r\n# G -1.5 2.0\r\n' > x.ul
printf '# vVELPOP 100 300 50\r\n# vNB 12 20 8\r\n# vM 20 50 30\r\n# vK_MUT 10 30 20\r\n' >> x.ul
printf '# I 1500\r\n# J 3\r\n# O 0\r\n# S R: V V F.\r\n' >> x.ul
"$run" --seed 5 -u x.ul -i full.izl --jobs 2 --quiet 2>/dev/null
full_size=$(stat -c %s full.izl)

# The ranks of this job are the kelmo-mpi processes whose output file is this folder's.
rank_pid() {  # rank number
  for pid in $(pgrep -f "$dir/part.izl" || true); do
    if tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=$1"; then
      echo "$pid"
      return
    fi
  done
}

"$mpiexec" $flags -np 3 "$mpi" --seed 5 -u x.ul -i "$dir/part.izl" --quiet 2>/dev/null &
job=$!
victim=""
killed=""
while kill -0 "$job" 2>/dev/null; do
  size=$(stat -c %s part.izl 2>/dev/null || echo 0)
  [ -n "$victim" ] || victim=$(rank_pid 1)
  if [ -n "$victim" ] && [ "$size" -ge $((full_size / 4)) ]; then
    # On a busy machine this look may come so late that the rank has already ended.
    kill -KILL "$victim" 2>/dev/null && killed=1
    break
  fi
  sleep 0.02
done
status=0
wait "$job" || status=$?
if [ -z "$killed" ] || [ "$(stat -c %s part.izl)" -ge "$full_size" ]; then
  echo "SKIP: the sweep ended before a rank could be killed"
  exit $skip
fi
[ "$status" -ne 0 ] || { echo "FAIL: mpirun reported success after a rank died"; exit 1; }

size=$(stat -c %s part.izl)
cmp -s -n "$size" part.izl full.izl || { echo "FAIL: not a prefix of the whole sweep"; exit 1; }
next=$(tail -c +"$((size + 1))" full.izl | head -c 4)
[ "$next" = "#PAR" ] || { echo "FAIL: the file ends inside a run group"; exit 1; }

"$mpiexec" $flags -np 3 "$mpi" --seed 5 -u x.ul -i "$dir/part.izl" --resume --quiet 2>/dev/null
cmp part.izl full.izl || { echo "FAIL: the resumed file differs from the whole sweep"; exit 1; }
echo "kelmo-mpi: a dead rank fails the job, keeps whole run groups, and --resume finishes the file"
