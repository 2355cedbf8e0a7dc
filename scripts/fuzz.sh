#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/ and runs each for SECONDS (default 20) on a corpus seeded from examples/ and
# tests/data/. A crash, a sanitizer report, a failed check, a timeout or running out of memory
# ends the script with a non-zero status and leaves the input that did it in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Targets: parameter_file_fuzz print_format_fuzz run_index_fuzz analysis_fuzz shard_merge_fuzz
# resume_fuzz (all by default).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(parameter_file_fuzz print_format_fuzz run_index_fuzz analysis_fuzz
  shard_merge_fuzz resume_fuzz)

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

# Seeds: parameter files and output files from the repository, print formats from the "# S"
# lines of the parameter files plus a few of fuzz/seeds/.
seed() {
  local target=$1 dir=$build/corpus/$1
  mkdir -p "$dir"
  case $target in
    parameter_file_fuzz)
      cp examples/*.ul tests/data/*.ul tests/data/recorded/*.ul fuzz/seeds/parameter_file/* "$dir"/ ;;
    run_index_fuzz)
      for f in tests/data/recorded/*.izl; do head -c 4096 "$f" >"$dir/$(basename "$f")"; done ;;
    print_format_fuzz)
      cp fuzz/seeds/print_format/* "$dir"/
      local n=0
      grep -h '^# S' examples/*.ul tests/data/*.ul tests/data/recorded/*.ul | tr -d '\r' |
        while IFS= read -r line; do
          n=$((n + 1))
          { printf '\x0a\x1a'; printf '%s' "${line#\# S}"; } >"$dir/ul-$n"
        done ;;
    *)
      cp fuzz/seeds/"${target%_fuzz}"/* "$dir"/ ;;
  esac
}

mkdir -p "$build/findings"
status=0
for target in "${targets[@]}"; do
  seed "$target"
  echo "== $target: ${seconds} s"
  if ! nice -n 10 "$build/fuzz/$target" "$build/corpus/$target" -max_total_time="$seconds" \
    -timeout=60 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" 2>"$build/$target.log"; then
    status=1
    echo "!! $target found a fault: see $build/$target.log and $build/findings/" >&2
    grep -E "ERROR|SUMMARY|runtime error|Timeout|out-of-memory|deadly signal" "$build/$target.log" |
      head -20 >&2 || true
  fi
  grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|cov:" "$build/$target.log" | tail -2 || true
done
exit $status
