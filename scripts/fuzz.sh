#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/ and runs them in one of two modes:
#
#   scripts/fuzz.sh --ci [TARGET...]
#     What CI runs, with the same result for the same commit: every committed input in
#     fuzz/seeds/TARGET/ is run once, then each target fuzzes a fresh copy of its seeds with a
#     fixed -seed for a fixed number of runs (about 20 s each). Nothing is kept between calls.
#
#   scripts/fuzz.sh [MINUTES] [TARGET...]
#     Exploratory: each target for MINUTES (default 10) from a random seed, on the corpus kept in
#     build-fuzz/corpus/TARGET/, which grows from call to call.
#
# A crash, a sanitizer report, a failed check, a hang (60 s) or running out of memory ends the
# script with a non-zero status and leaves the input that did it in build-fuzz/findings/.
# Targets: every fuzz/TARGET.cpp (all by default).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C  # the order of every file list

ci=0
minutes=10
if [[ ${1:-} == --ci ]]; then
  ci=1
  shift
elif [[ ${1:-} =~ ^[0-9]+$ ]]; then
  minutes=$1
  shift
fi
targets=("$@")
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(find fuzz -maxdepth 1 -name '*_fuzz.cpp' -printf '%f\n' |
    sed 's/\.cpp$//' | sort)
fi

# CI: the runs of each target (seeds included), chosen for about 20 s of one core each, and the
# seed. A target without an entry gets the default.
declare -A ci_runs=([parameter_file_fuzz]=80000 [print_format_fuzz]=60000 [run_index_fuzz]=100000)
ci_default_runs=50000
ci_seed=1

bash scripts/install-deps.sh

build=build-fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELMO_SANITIZE=ON -DKELMO_BUILD_FUZZERS=ON -DKELMO_BUILD_GUI=OFF -DKELMO_BUILD_TESTS=OFF \
  -DKELMO_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The committed inputs of a target: hand-made seeds and the inputs of earlier findings.
committed() { find "fuzz/seeds/${1%_fuzz}" -type f 2>/dev/null | sort; }

# Writes the seeds of a target into the folder $2: the committed inputs, parameter files and
# output files from the repository, and print formats from the "# S" lines of the parameter files.
seed() {
  local target=$1 dir=$2 f
  mkdir -p "$dir"
  while IFS= read -r f; do cp "$f" "$dir/$(basename "$f")"; done < <(committed "$target")
  case $target in
    parameter_file_fuzz)
      for f in examples/*.ul tests/data/*.ul tests/data/recorded/*.ul; do
        cp "$f" "$dir/repo-$(basename "$(dirname "$f")")-$(basename "$f")"
      done ;;
    run_index_fuzz)
      for f in tests/data/recorded/*.izl; do
        head -c 4096 "$f" >"$dir/repo-$(basename "$f")"
      done ;;
    print_format_fuzz)
      local n=0 line
      while IFS= read -r line; do
        n=$((n + 1))
        { printf '\x0a\x1a'; printf '%s' "${line#\# S}"; } >"$dir/repo-ul-$n"
      done < <(grep -h '^# S' examples/*.ul tests/data/*.ul tests/data/recorded/*.ul |
        tr -d '\r') ;;
  esac
}

# Runs the fuzzer; on a finding shows what it found and returns non-zero.
fuzz() {
  local target=$1 log=$2
  shift 2
  if nice -n 10 "$build/fuzz/$target" -timeout=60 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$@" 2>"$log"; then
    return 0
  fi
  echo "!! $target found a fault: see $log and $build/findings/" >&2
  grep -E "ERROR|SUMMARY|runtime error|Timeout|out-of-memory|deadly signal|Running:" "$log" |
    tail -20 >&2 || true
  return 1
}

mkdir -p "$build/findings"
status=0
for target in "${targets[@]}"; do
  if ((ci)); then
    work=$build/ci/$target
    rm -rf "$work"
    mkdir -p "$work/corpus"
    seed "$target" "$work/seeds"
    mapfile -t inputs < <(committed "$target")
    if ((${#inputs[@]})); then
      echo "== $target: ${#inputs[@]} committed inputs"
      fuzz "$target" "$work/replay.log" "${inputs[@]}" || { status=1; continue; }
    fi
    # The seeds go in as a sorted list (a folder lists its files in an order of its own), and
    # what the run finds goes into the empty corpus folder: every call starts from the same
    # inputs in the same order.
    if find "$work/seeds" -name '*,*' | grep -q .; then
      echo "!! a seed's name holds a comma, which the list of seeds cannot: rename it" >&2
      exit 2
    fi
    seeds=()
    if [[ -n $(ls -A "$work/seeds") ]]; then
      find "$work/seeds" -type f | sort | paste -sd, >"$work/seeds.txt"
      seeds=(-seed_inputs=@"$work/seeds.txt")
    fi
    runs=${ci_runs[$target]:-$ci_default_runs}
    echo "== $target: $runs runs from seed $ci_seed"
    # Without the comparison tracing: the operands it records (addresses, file times) differ from
    # process to process, and so would the mutations made from them.
    fuzz "$target" "$build/$target.log" -seed="$ci_seed" -runs="$runs" -reload=0 -use_cmp=0 \
      "${seeds[@]}" "$work/corpus" || status=1
  else
    seed "$target" "$build/corpus/$target"
    echo "== $target: $minutes min"
    fuzz "$target" "$build/$target.log" -max_total_time=$((minutes * 60)) "$build/corpus/$target" ||
      status=1
  fi
  grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units" "$build/$target.log" || true
done
exit $status
