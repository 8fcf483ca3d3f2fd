#!/usr/bin/env bash
# Checks the format of the sources, builds everything and runs every test:
# the normal build, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer with leak detection, and each fuzz target on its
# regression corpus and for a fixed number of runs from a fixed seed. Exits
# non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh || exit 1
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
status=0

# X servers of their own for the tests that need real X11 windows, each with
# a window manager (openbox) that frames the windows as on a user's desktop:
# one for the tests that run programs inside host windows or full screen
# (KIVO_TEST_X11_DISPLAY), and one for the tests that show every window of
# the program (KIVO_TEST_DESKTOP_DISPLAY), so that no window of those covers
# a window whose pixels the others read. The tests are skipped when no server
# can be started.
x_pids=()
# start_x VARIABLE SIZE: starts Xvfb and openbox on it, and exports the
# display in VARIABLE once the window manager has announced itself.
start_x() {
  command -v Xvfb >/dev/null || return 0
  local variable=$1 size=$2 fifo n
  fifo=$(mktemp -u)
  mkfifo "$fifo" || return 0
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  x_pids+=($!)
  if ! read -r -t 20 n <"$fifo"; then
    rm -f "$fifo"
    return 0
  fi
  rm -f "$fifo"
  if command -v openbox >/dev/null; then
    DISPLAY=":$n" openbox --sm-disable >/dev/null 2>&1 &
    x_pids+=($!)
    # The window manager is ready when the root names its check window.
    local tries=0
    until DISPLAY=":$n" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
      tries=$((tries + 1))
      [ $tries -lt 200 ] || { echo "openbox did not start on :$n"; break; }
      sleep 0.1
    done
  fi
  export "$variable=:$n"
  echo "X server :$n ($size) with a window manager started for the X11 tests"
}
stop_x() {
  local p
  for p in "${x_pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${x_pids[@]}"; do wait "$p" 2>/dev/null; done
}
trap stop_x EXIT
start_x KIVO_TEST_X11_DISPLAY 1280x1024x24
start_x KIVO_TEST_DESKTOP_DISPLAY 1280x1024x24

run_suite() { # name build-dir cmake-args...
  local name=$1 dir=$2
  shift 2
  echo "=== $name ==="
  cmake -S . -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; status=1; return; }
  cmake --build "$dir" -j"$jobs" >"$dir.build.log" 2>&1 || { tail -n 80 "$dir.build.log"; echo "$name: build failed"; status=1; return; }
  (cd "$dir" && ctest -j"$jobs" --output-on-failure --timeout 600 >ctest.log 2>&1)
  local rc=$?
  grep -E -A200 "tests passed|tests failed" "$dir/ctest.log" | grep -v -e '^$' -e 'Total Test time' || tail -n 60 "$dir/ctest.log"
  [ $rc -eq 0 ] || { grep -E -B5 -A40 '\*\*\*Failed|\*\*\*Exception|Timeout' "$dir/ctest.log" | head -n 300; status=1; }
}

echo "=== format ==="
./tools/check-format.sh || status=1

mkdir -p build build-asan build-fuzz
run_suite "tests" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Leak detection is on: a leak in this program fails the suite. Only leaks
# inside system libraries are suppressed, by tests/lsan.supp.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "tests under AddressSanitizer and UndefinedBehaviorSanitizer" build-asan \
  -DCMAKE_BUILD_TYPE=Debug -DKIVO_SANITIZE=ON
# Each fuzz target replays its regression corpus, then runs a fixed number of
# inputs from a fixed seed: the same verdict on every run of a commit.
# Longer random fuzzing: fuzz/long-run.sh.
CC=clang CXX=clang++ run_suite "fuzz targets" build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_FUZZ=ON

[ $status -eq 0 ] && echo "ALL SUITES PASSED" || echo "SOME SUITES FAILED"
exit $status
