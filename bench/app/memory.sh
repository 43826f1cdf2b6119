#!/bin/sh
# Peak resident memory of a scene in the window against its headless run,
# and the GL driver's share: an empty scene's window run minus its
# headless run (context, llvmpipe, compiled shaders, framebuffers).
# Run from the source tree. Usage: bench/app/memory.sh BUILD_DIR [SCENE]
set -eu
build=${1:?build directory}
scene=${2:-level1}
exe="$build/src/app/parkour"
empty="$(dirname "$0")/empty-scene.json"
data=$(mktemp -d)
export PARKOUR_NO_SOUND=1

peak() { # KiB of the run's peak RSS
    /usr/bin/time -f '%M' -o "$data/rss" "$@" >/dev/null 2>&1
    cat "$data/rss"
}
window() {
    xvfb-run -a -s '-screen 0 1280x720x24' /usr/bin/time -f '%M' -o "$data/rss" "$exe" \
        --scene "$1" --frames 120 --screenshot "$data/shot.png" --data-dir "$data" $EXTRA \
        >/dev/null 2>&1
    cat "$data/rss"
}
EXTRA=${EXTRA:-}

headless=$(peak "$exe" --headless --scene "$scene" --frames 120 --data-dir "$data")
shown=$(window "$scene")
driver=$(($(window "$empty") - $(peak "$exe" --headless --scene "$empty" --frames 120 --data-dir "$data")))
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
echo "$scene headless:     $(mib "$headless")"
echo "$scene window:       $(mib "$shown")"
echo "GL driver's share:   $(mib "$driver")"
echo "goal (2 x headless + driver): $(mib $((2 * headless + driver)))"
rm -rf "$data"
