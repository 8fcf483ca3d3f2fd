#!/usr/bin/env bash
# Builds the program, writes the demo installation into the build tree when it
# is missing, and starts Kivo_Vovo on it. Settings and trains saved in the demo
# stay from one run to the next.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    cat <<'TEXT'
Usage: ./run.sh [--fresh-demo] [/c | /s | /p WINDOW]
Builds Kivo_Vovo and the screensaver, writes the demo installation into
build/demo/windows when it is missing, and starts Kivo_Vovo on it.

  --fresh-demo   writes the demo installation anew first (your saved trains
                 and settings in the demo are lost)
  --help         shows this help
  /c             the settings window (the default)
  /s             screen-saver mode: starts the screensaver
  /p WINDOW      the preview inside the X11 window WINDOW (a decimal id)
TEXT
}

fresh=()
mode=()
while (($#)); do
    case "$1" in
    --help | -h)
        usage
        exit 0
        ;;
    --fresh-demo)
        fresh=(--fresh)
        shift
        ;;
    /c | /C | /s | /S)
        ((${#mode[@]} == 0)) || { usage >&2; exit 2; }
        mode=("$1")
        shift
        ;;
    /p | /P)
        ((${#mode[@]} == 0)) && [[ "${2:-}" =~ ^[0-9]+$ ]] || { usage >&2; exit 2; }
        mode=("$1" "$2")
        shift 2
        ;;
    *)
        echo "./run.sh: unknown argument '$1'" >&2
        usage >&2
        exit 2
        ;;
    esac
done
((${#mode[@]})) || mode=(/c)

./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target Kivo_Vovo kivo_make_demo kivo_screensaver
windows="$PWD/build/demo/windows"
./build/tools/kivo_make_demo "$windows" --screensaver "$PWD/build/screensaver/kivo_screensaver" "${fresh[@]}"
export KIVO_SYSTEMROOT="$windows"
exec ./build/Kivo_Vovo "${mode[@]}"
