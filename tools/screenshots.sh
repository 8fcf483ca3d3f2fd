#!/usr/bin/env bash
# Takes the pictures of the README anew: the main window, the train editor
# with its preview, and the screensaver, each on the demo installation, on a
# virtual X server (Xvfb) with the openbox window manager, in English.
#
#   tools/screenshots.sh [BUILD_DIR [OUT_DIR]]
#
# BUILD_DIR is a built tree (default build/), OUT_DIR where the PNG files go
# (default doc/screenshots/). The X server takes a display number that is
# free.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/doc/screenshots}

for tool in Xvfb openbox xdotool xprop xwininfo import convert; do
    command -v "$tool" >/dev/null || { echo "tools/screenshots.sh: $tool is missing" >&2; exit 1; }
done
for program in Kivo_Vovo screensaver/kivo_screensaver tools/kivo_make_demo; do
    [[ -x "$build/$program" ]] || { echo "tools/screenshots.sh: build $build/$program first" >&2; exit 1; }
done
mkdir -p "$out"

scratch=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
[[ -s "$scratch/display" ]] || { echo "tools/screenshots.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$scratch/display")
openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

"$build/tools/kivo_make_demo" "$scratch/windows" --screensaver "$build/screensaver/kivo_screensaver" >/dev/null
export KIVO_SYSTEMROOT=$scratch/windows XDG_CONFIG_HOME=$scratch/config LANG=C.UTF-8
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

# The visible windows of process $1 whose titles match the pattern $2, one a
# line (xdotool's own matching also takes other names of a window).
windows_named() {
    for w in $(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null); do
        [[ "$(xdotool getwindowname "$w" 2>/dev/null)" =~ $2 ]] && echo "$w"
    done
    return 0
}

# The first of them, waiting for it to appear.
window_of() {
    local w
    for _ in $(seq 150); do
        w=$(windows_named "$1" "$2" | head -1)
        [[ -n "$w" ]] && { echo "$w"; return; }
        sleep 0.1
    done
    echo "tools/screenshots.sh: no window \"$2\" appeared" >&2
    exit 1
}

# x y width height of a window, with its frame when $2 is "frame".
rect_of() {
    local x y w h l=0 r=0 t=0 b=0
    x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
    w=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
    h=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
    if [[ "${2:-}" == frame ]]; then
        read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',') || true
    fi
    echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}

# Writes $1 with the part of the screen that the windows $3... cover, with
# their frames when $2 is "frame", cut at the screen's edge.
shoot() {
    local file=$1 mode=$2 x0=100000 y0=100000 x1=0 y1=0 x y w h
    shift 2
    for win in "$@"; do
        read -r x y w h < <(rect_of "$win" "$mode")
        ((x < x0)) && x0=$x
        ((y < y0)) && y0=$y
        ((x + w > x1)) && x1=$((x + w))
        ((y + h > y1)) && y1=$((y + h))
    done
    ((x0 < 0)) && x0=0
    ((y0 < 0)) && y0=0
    ((x1 > 1920)) && x1=1920
    ((y1 > 1080)) && y1=1080
    import -window root "$scratch/screen.png"
    convert "$scratch/screen.png" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage -strip "$out/$file"
    echo "wrote $out/$file ($((x1 - x0))x$((y1 - y0)))"
}

# The main window.
"$build/Kivo_Vovo" /c >"$scratch/kivo.log" 2>&1 &
kivo=$!
pids+=($kivo)
main=$(window_of "$kivo" '^About')
sleep 1
shoot main-window.png frame "$main"

# The editor with a saved train and the preview window beside it. A warning
# that the editor gives on the demo's duplicate names is answered first.
xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers alt+c
editor=$(window_of "$kivo" '^Train editor$')
# The box is told from the main window by its title and from the editor by
# its size; it comes with the editor or not at all.
for _ in $(seq 30); do
    for w in $(windows_named "$kivo" '^Kivo_Vovo$'); do
        [[ "$w" != "$main" ]] || continue
        read -r _ _ width _ < <(rect_of "$w")
        if ((width < 400)); then
            xdotool windowactivate --sync "$w" key Return
            break 2
        fi
    done
    sleep 0.1
done
preview=$(window_of "$kivo" '^Train Composition Preview$')
sleep 0.5
# The list of saved trains ("TrainsCmbBox" at 151, 403, 130 x 21 in the
# editor): open it and take its first train.
xdotool windowactivate --sync "$editor"
xdotool mousemove --window "$editor" 216 413 click 1
sleep 0.5
xdotool key Down Return
window_of "$kivo" 'current train' >/dev/null
sleep 1
shoot editor.png frame "$editor" "$preview"
kill "$kivo"

# The screensaver in a window of its own, once the trains are on their way.
"$build/screensaver/kivo_screensaver" --window >"$scratch/saver.log" 2>&1 &
saver=$!
pids+=($saver)
scene=$(window_of "$saver" 'KIVO')
sleep 8
shoot screensaver.png client "$scene"
