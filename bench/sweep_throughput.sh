#!/usr/bin/env bash
# Throughput of a sweep of independent runs on two cores: kelmo-run --jobs 1 and --jobs 2, and,
# when it is built, kelmo-mpi as one rank with two threads (mpirun -np 1 ... --jobs 2) and as two
# ranks of one thread (mpirun -np 2 ... --jobs 1), side by side. Checks that all write the same
# file and prints runs per second and the ratios, start-up included.
#   bench/sweep_throughput.sh [BUILD_DIR] [REPEATS] [ITERATIONS]
# ITERATIONS (I of every run, default 16000) sets the length of the series: about 10 s on two
# cores; with 3000 it takes about 2 s and MPI's fixed start-up weighs on the MPI figures. The
# start-up is timed on its own (an mpirun of kelmo-mpi --help) and shown beside them.
set -eu
build=$(cd "${1:-build}" && pwd)
repeats=${2:-3}
iterations=${3:-16000}
run=$build/src/cli/kelmo-run
mpi=$build/src/mpi/kelmo-mpi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# 4 population sizes (3..300) x 2 x 2 x 2 = 32 combinations, 2 runs each: 64 runs of unequal cost.
printf '# A 1\r\n# BINARNI PRIKAZ\r\n# RBR_FJE 10\r\n# DIM 4\r\n' > sweep.ul
for i in 1 2 3 4; do printf '# G -1.5 2.0\r\n' >> sweep.ul; done
printf '# vVELPOP 3 300 99\r\n# vNB 12 20 8\r\n# vM 20 50 30\r\n# vK_MUT 10 30 20\r\n' >> sweep.ul
printf '# I %s\r\n# J 2\r\n# O 0\r\n# S R: F.\r\n' "$iterations" >> sweep.ul
runs=64

seconds() {  # command... : "wall user+sys" seconds of the command and its children
  local TIMEFORMAT='%R %U %S'
  { time "$@" > /dev/null 2>&1; } 2>&1 | awk '{ printf "%s %.3f\n", $1, $2 + $3 }'
}

best() { sort -n | head -1; }  # the fastest repeat: the one least disturbed by other load
# The median over the repeats of a ratio of two timings taken in the same repeat: a drift of the
# machine's speed between repeats cancels out of it.
median_ratio() {  # file of the faster-is-smaller timings a, file b: median of a/b
  paste -d' ' <(cut -d' ' -f1 "$1") <(cut -d' ' -f1 "$2") | awk '{ print $1 / $2 }' | sort -n |
    awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                              printf "%.2f", m }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

mpirun=(mpirun --oversubscribe)
[ "$(id -u)" -ne 0 ] || mpirun+=(--allow-run-as-root)
# Extra mpirun options, e.g. MPI_FLAGS="--mca pml ob1" for a shorter start on one machine.
read -r -a extra <<< "${MPI_FLAGS:-}"
mpirun+=(${extra[@]+"${extra[@]}"})
sweep=(--seed 7 --quiet -u sweep.ul)
j1() { seconds "$run" "${sweep[@]}" --jobs 1 -i j1.izl >> j1.txt; }
j2() { seconds "$run" "${sweep[@]}" --jobs 2 -i j2.izl >> j2.txt; }
# Open MPI binds a lone rank to one core: its two threads need two.
np1j2() { seconds "${mpirun[@]}" -np 1 --map-by slot:PE=2 "$mpi" "${sweep[@]}" --jobs 2 -i np1.izl >> np1j2.txt; }
np2j1() {
  seconds "${mpirun[@]}" -np 2 "$mpi" "${sweep[@]}" --jobs 1 -i np2.izl >> np2j1.txt
  seconds "${mpirun[@]}" -np 2 "$mpi" --help >> start.txt
}
order=(j1 j2)
[ ! -x "$mpi" ] || order+=(np1j2 np2j1)
: > j1.txt; : > j2.txt; : > np1j2.txt; : > np2j1.txt; : > start.txt
# Every repeat runs all of them, each repeat in a rotated order, so that a slower spell of the
# machine (a shared host drifts by tens of percent) does not always fall on the same one.
for r in $(seq 0 $((repeats - 1))); do
  for i in "${!order[@]}"; do "${order[$(((i + r) % ${#order[@]}))]}"; done
done
cmp j1.izl j2.izl
if [ -x "$mpi" ]; then cmp j1.izl np1.izl; cmp j1.izl np2.izl; fi
report() {  # label, file of "wall cpu" lines
  read -r wall cpu < <(best < "$2")
  printf '%-30s wall %7.2f s  cpu %7.2f s  %7.2f runs/s\n' "$1" "$wall" "$cpu" \
    "$(ratio "$runs" "$wall")"
  echo "$wall" > "$2.best"
}
printf '%s runs of I=%s, %s repeats; load average at the end: %s (cores: %s)\n' "$runs" \
  "$iterations" "$repeats" "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc)"
report "kelmo-run --jobs 1" j1.txt
report "kelmo-run --jobs 2" j2.txt
if [ -x "$mpi" ]; then
  report "mpirun -np 1 kelmo-mpi --jobs 2" np1j2.txt
  report "mpirun -np 2 kelmo-mpi --jobs 1" np2j1.txt
  report "  MPI start-up alone (-np 2)" start.txt
fi
echo "throughput ratios (fastest repeats; median of the ratios within a repeat):"
echo "  --jobs 2 / --jobs 1:               $(ratio "$(cat j1.txt.best)" "$(cat j2.txt.best)") x;" \
  "$(median_ratio j1.txt j2.txt) x"
if [ -x "$mpi" ]; then
  echo "  -np 1 --jobs 2 / kelmo-run --jobs 2: $(ratio "$(cat j2.txt.best)" "$(cat np1j2.txt.best)") x;" \
    "$(median_ratio j2.txt np1j2.txt) x"
  echo "  -np 2 --jobs 1 / kelmo-run --jobs 2: $(ratio "$(cat j2.txt.best)" "$(cat np2j1.txt.best)") x;" \
    "$(median_ratio j2.txt np2j1.txt) x"
fi
