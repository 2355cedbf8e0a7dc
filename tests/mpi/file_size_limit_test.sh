#!/bin/sh
# Under a file-size limit (ulimit -f, common in batch jobs) kelmo-mpi ends with the write error:
# a failed job, its message, and a file cut back to its last complete combination.
#   file_size_limit_test.sh KELMO_RUN KELMO_MPI MPIEXEC
set -eu
. "$(dirname "$0")/test_setup.sh"

printf '# A 1\r\n# BINARNI PRIKAZ\r\n# RBR_FJE 10\r\n# DIM 2\r\n# G -1.5 2.0\r\n# G -1.5 2.0\r\n' > x.ul
printf '# vVELPOP 3 300 99\r\n# vNB 12 20 8\r\n# vM 20 50 30\r\n# vK_MUT 10 30 20\r\n' >> x.ul
printf '# I 10\r\n# J 2\r\n# O 0\r\n# S R: V V F $20[B].\r\n' >> x.ul
"$run" --seed 5 -u x.ul -i full.izl --jobs 2 --quiet 2>/dev/null

# Only the ranks get the limit: mpirun itself keeps writing its own messages. The shared-memory
# transport keeps its buffers in files larger than the limit: the ranks talk over TCP instead.
export OMPI_MCA_btl=self,tcp
status=0
timeout 120 "$mpiexec" $flags -np 3 sh -c 'ulimit -S -f 32 && exec "$0" "$@"' "$mpi" --seed 5 \
  -u x.ul -i "$dir/part.izl" --quiet 2>err.txt || status=$?
# Rank 0 ends with status 1; mpirun passes it on, but under load it sometimes crashes itself in
# its own report of the failed job (Open MPI 4.1), so only a failure is asked for.
[ "$status" -ne 0 ] || { echo "FAIL: mpirun reported success"; exit 1; }
grep -q "Ne mogu pisati u izlaznu datoteku!" err.txt || { echo "FAIL: no message"; exit 1; }
size=$(stat -c %s part.izl)
[ "$size" -gt 0 ] && [ "$size" -le 32768 ] || { echo "FAIL: $size bytes"; exit 1; }
cmp -s -n "$size" part.izl full.izl || { echo "FAIL: not a prefix of the whole sweep"; exit 1; }
tail -n 1 part.izl | grep -q "^#ANA3 " || { echo "FAIL: the file ends inside a combination"; exit 1; }
echo "kelmo-mpi: a file-size limit is a write error that keeps whole combinations"
