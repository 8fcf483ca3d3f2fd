#!/usr/bin/env bash
# Builds the program, writes the demo installation into the build tree and
# starts Kivo_Vovo on it: configuration mode by default, or the mode given
# (./run.sh /s, ./run.sh /p).
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target Kivo_Vovo kivo_make_demo kivo_screensaver
windows="$PWD/build/demo/windows"
./build/tools/kivo_make_demo "$windows" --screensaver "$PWD/build/screensaver/kivo_screensaver"
export KIVO_SYSTEMROOT="$windows"
exec ./build/Kivo_Vovo "${@:-/c}"
