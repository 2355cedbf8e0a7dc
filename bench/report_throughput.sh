#!/usr/bin/env bash
# The sweep report against the CSV of the same output file: kelmo-analyze --report and
# kelmo-analyze --format csv side by side on an output file of about 200 MB that kelmo-run
# writes (3120 combinations of 8 runs; every result line of a run is followed by 100 more lines of
# its kind, so the file has the short lines of real output files), with the wall and CPU times
# (children included: gnuplot's share of the report counts) and their ratios. The goal is a
# report in at most three times the CSV's time.
#   bench/report_throughput.sh [BUILD_DIR] [REPEATS] [OUTPUT.izl]
# With OUTPUT.izl (kept, or written there when missing) the file is not written anew.
set -eu
build=$(cd "${1:-build}" && pwd)
repeats=${2:-5}
given=${3:-}
run=$build/src/cli/kelmo-run
analyze=$build/src/cli/kelmo-analyze
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

output=${given:-$dir/sweep.izl}
if [ ! -f "$output" ]; then
  # 10 x 10 x 9 x 4 settings, of which 3120 distinct combinations.
  printf '# A 1\r\n# BINARNI PRIKAZ\r\n# RBR_FJE 7\r\n# DIM 1\r\n# G -1.0 1.0\r\n' > "$dir/sweep.ul"
  printf '# vVELPOP 10 100 10\r\n# vNB 8 26 2\r\n# vM 10 90 10\r\n# vK_MUT 10 70 20\r\n' \
    >> "$dir/sweep.ul"
  printf '# I 40\r\n# J 8\r\n# O 1\r\n# S R: B x=V, f(x)=F$100[N R: B f(x)=F]\r\n' >> "$dir/sweep.ul"
  echo "writing the output file with kelmo-run ..."
  "$run" --seed 1 --quiet --jobs 0 -u "$dir/sweep.ul" -i "$output" 2> /dev/null
fi
size=$(stat -c %s "$output")
combinations=$(grep -c '^#ANA1' "$output")
echo "output file: $((size / 1000000)) MB, $combinations combinations"

seconds() {  # command... : "wall user+sys" seconds of the command and its children
  local TIMEFORMAT='%R %U %S'
  { time "$@" > /dev/null 2>&1; } 2>&1 | awk '{ printf "%s %.3f\n", $1, $2 + $3 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                                                printf "%.3f", m }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Warm the page cache, then alternate the two so that a change of the machine's load hits both.
"$analyze" "$output" --format csv > /dev/null
: > "$dir/csv.times"
: > "$dir/report.times"
for _ in $(seq "$repeats"); do
  seconds "$analyze" "$output" --format csv >> "$dir/csv.times"
  seconds "$analyze" "$output" --report "$dir/report.html" >> "$dir/report.times"
done
csv_wall=$(cut -d' ' -f1 "$dir/csv.times" | median)
csv_cpu=$(cut -d' ' -f2 "$dir/csv.times" | median)
report_wall=$(cut -d' ' -f1 "$dir/report.times" | median)
report_cpu=$(cut -d' ' -f2 "$dir/report.times" | median)
echo "report: $(($(stat -c %s "$dir/report.html") / 1000)) kB"
printf '%-18s %10s %10s\n' "median of $repeats" "wall s" "cpu s"
printf '%-18s %10s %10s\n' "--format csv" "$csv_wall" "$csv_cpu"
printf '%-18s %10s %10s\n' "--report" "$report_wall" "$report_cpu"
printf '%-18s %10s %10s   (goal: at most 3)\n' "report / csv" "$(ratio "$report_wall" "$csv_wall")" \
  "$(ratio "$report_cpu" "$csv_cpu")"
