#!/usr/bin/env bash
# Builds the program, writes the demo installation into the build tree when it
# is missing, and starts Kivo_Vovo on it: configuration mode by default, or the
# mode given (./run.sh /s, ./run.sh /p). Settings and trains saved in the demo
# stay from one run to the next; ./run.sh --fresh-demo writes the demo anew
# first (and may be followed by a mode).
set -euo pipefail
cd "$(dirname "$0")"
fresh=()
if [[ "${1:-}" == "--fresh-demo" ]]; then
    fresh=(--fresh)
    shift
fi
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target Kivo_Vovo kivo_make_demo kivo_screensaver
windows="$PWD/build/demo/windows"
./build/tools/kivo_make_demo "$windows" --screensaver "$PWD/build/screensaver/kivo_screensaver" "${fresh[@]}"
export KIVO_SYSTEMROOT="$windows"
exec ./build/Kivo_Vovo "${@:-/c}"
