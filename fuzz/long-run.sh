#!/usr/bin/env bash
# Long random fuzzing, apart from the fixed runs of ./test.sh:
#   fuzz/long-run.sh [seconds per target] [target ...]     (default 600 s, every target)
# Builds the fuzz targets in build-fuzz, then runs each with a random seed for
# the given time, starting from its seeds and its regression corpus. What the
# fuzzer finds stays in build-fuzz/fuzz/long_<target>/. A failing input is
# left there as crash-*, leak-* or timeout-*: once the fault is mended, copy
# it into fuzz/corpus/<target>/ so that every later ./test.sh replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do
    t=${f#fuzz/fuzz_}
    targets+=("${t%.cpp}")
  done
fi
status=0
for t in "${targets[@]}"; do
  seeds=build-fuzz/fuzz/seeds_$t.d
  [ -x "build-fuzz/fuzz/seeds_$t" ] && "build-fuzz/fuzz/seeds_$t" "$seeds"
  work=build-fuzz/fuzz/long_$t
  mkdir -p "$work"
  inputs=()
  [ -d "$seeds" ] && inputs+=("$seeds")
  [ -d "fuzz/corpus/$t" ] && inputs+=("fuzz/corpus/$t")
  echo "=== fuzz_$t for $seconds s ==="
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
    "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work" "${inputs[@]}" || { echo "fuzz_$t failed: see $work/"; status=1; }
done
exit $status
