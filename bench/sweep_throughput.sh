#!/usr/bin/env bash
# Throughput of a sweep of independent runs: kelmo-run --jobs 1 and --jobs 2 side by side, and
# mpirun -np 3 kelmo-mpi (rank 0 writes, two ranks compute) when it is built. Checks that all
# write the same file and prints runs per second and the ratios.
#   bench/sweep_throughput.sh [BUILD_DIR] [REPEATS]
set -eu
build=$(cd "${1:-build}" && pwd)
repeats=${2:-3}
run=$build/src/cli/kelmo-run
mpi=$build/src/mpi/kelmo-mpi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# 4 population sizes (3..300) x 2 x 2 x 2 = 32 combinations, 2 runs each: 64 runs of unequal cost.
printf '# A 1\r\n# BINARNI PRIKAZ\r\n# RBR_FJE 10\r\n# DIM 4\r\n' > sweep.ul
for i in 1 2 3 4; do printf '# G -1.5 2.0\r\n' >> sweep.ul; done
printf '# vVELPOP 3 300 99\r\n# vNB 12 20 8\r\n# vM 20 50 30\r\n# vK_MUT 10 30 20\r\n' >> sweep.ul
printf '# I 6000\r\n# J 2\r\n# O 0\r\n# S R: F.\r\n' >> sweep.ul
runs=64

seconds() {  # command... : "wall user+sys" seconds of the command and its children
  local TIMEFORMAT='%R %U %S'
  { time "$@" > /dev/null 2>&1; } 2>&1 | awk '{ printf "%s %.3f\n", $1, $2 + $3 }'
}

best() { sort -n | head -1; }  # the fastest repeat: the one least disturbed by other load
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

flags="--oversubscribe"
[ "$(id -u)" -ne 0 ] || flags="$flags --allow-run-as-root"
: > j1.txt; : > j2.txt; : > np3.txt
for r in $(seq "$repeats"); do
  seconds "$run" --seed 7 --quiet --jobs 1 -u sweep.ul -i j1.izl >> j1.txt
  seconds "$run" --seed 7 --quiet --jobs 2 -u sweep.ul -i j2.izl >> j2.txt
  if [ -x "$mpi" ]; then
    seconds mpirun $flags -np 3 "$mpi" --seed 7 --quiet -u sweep.ul -i np3.izl >> np3.txt
  fi
done
cmp j1.izl j2.izl
[ ! -x "$mpi" ] || cmp j1.izl np3.izl
report() {  # label, file of "wall cpu" lines
  read -r wall cpu < <(best < "$2")
  printf '%-20s wall %7.2f s  cpu %7.2f s  %7.2f runs/s\n' "$1" "$wall" "$cpu" \
    "$(ratio "$runs" "$wall")"
  echo "$wall" > "$2.best"
}
printf 'load average at the end: %s (cores: %s)\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc)"
report "kelmo-run --jobs 1" j1.txt
report "kelmo-run --jobs 2" j2.txt
echo "--jobs 2 / --jobs 1 throughput: $(ratio "$(cat j1.txt.best)" "$(cat j2.txt.best)") x"
if [ -x "$mpi" ]; then
  report "mpirun -np 3" np3.txt
  echo "-np 3 / --jobs 2 throughput:   $(ratio "$(cat j2.txt.best)" "$(cat np3.txt.best)") x"
fi
