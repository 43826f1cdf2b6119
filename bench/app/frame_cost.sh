#!/bin/sh
# Instructions per frame of our code under callgrind: the window's frame
# (Runtime::Tick without the GL driver's share: the scene renderer's and
# the UI backend's GL calls) beside the headless frame of the same scene.
# Each is the difference of two runs (LONG and SHORT frames) divided by the
# frames between them, so loading and the first frames drop out.
# Usage: bench/app/frame_cost.sh BUILD_DIR [SCENE] [SHORT] [LONG] [OUT_DIR]
# (REUSE=1 analyses the profiles already in OUT_DIR.)
set -eu
build=${1:?build directory}
scene=${2:-level1}
short=${3:-60}
long=${4:-180}
out=${5:-$(mktemp -d)}
exe="$build/src/app/parkour"
mkdir -p "$out"
# No shader cache on disk: a second run would skip the first one's compiles.
# A small window: the driver's rasterising under valgrind is most of the time.
export PARKOUR_NO_SOUND=1 LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true

# inclusive NAME FILE: inclusive instructions of the functions whose name
# starts with NAME (the function list only, not the annotated call lines).
inclusive() {
    callgrind_annotate --inclusive=yes --threshold=100 "$2" 2>/dev/null |
        awk -v pat="$1" '/\]$/ && !/=>/ && index($0, ":" pat) { gsub(",", "", $1); s += $1 }
            END { printf "%.0f\n", s }'
}
total() {
    callgrind_annotate "$1" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

run() { # mode frames
    f="$out/$1-$2.out"
    if [ -n "${REUSE:-}" ] && [ -s "$f" ]; then
        echo "$f" # REUSE=1: analyse the profiles of an earlier run again
        return
    fi
    if [ "$1" = headless ]; then
        valgrind --tool=callgrind --callgrind-out-file="$f" --toggle-collect='engine::Runtime::Tick*' \
            "$exe" --headless --scene "$scene" --frames "$2" --data-dir "$out/data" \
            >"$out/$1-$2.log" 2>&1
    else
        xvfb-run -a -s '-screen 0 1280x720x24' valgrind --tool=callgrind --callgrind-out-file="$f" \
            --toggle-collect='engine::Runtime::Tick*' "$exe" --scene "$scene" --frames "$2" \
            --width 640 --height 360 --screenshot "$out/$1-$2.png" --data-dir "$out/data" $EXTRA >"$out/$1-$2.log" 2>&1
    fi
    echo "$f"
}

EXTRA=${EXTRA:-}
per_frame() { # a b -> (b - a) / (long - short)
    echo $((($2 - $1) / (long - short)))
}

hs=$(run headless "$short")
hl=$(run headless "$long")
ws=$(run window "$short")
wl=$(run window "$long")

driver() { # file: GL work inside the frame
    echo $(($(inclusive 'app::SceneRenderer::Render(' "$1") + $(inclusive 'ImGui_ImplOpenGL3_RenderDrawData(' "$1")))
}
h=$(per_frame "$(total "$hs")" "$(total "$hl")")
w=$(per_frame "$(total "$ws")" "$(total "$wl")")
d=$(per_frame "$(driver "$ws")" "$(driver "$wl")")
for name in 'engine::Runtime::Tick(' 'app::FrameDrawer::Draw(' 'engine::DrawList::Build()' \
    'engine::DrawList::Cull(' 'app::SceneRenderer::Render(' 'app::UiLayer::Draw(' \
    'app::UiLayer::BuildFrame(' 'app::UiLayer::CollectCanvases(' 'ImGui_ImplOpenGL3_RenderDrawData('; do
    printf '%-36s %10s Ir/frame\n' "$name" "$(per_frame "$(inclusive "$name" "$ws")" "$(inclusive "$name" "$wl")")"
done
printf '%-36s %10s Ir/frame\n' "headless frame" "$h"
printf '%-36s %10s Ir/frame\n' "window frame (all)" "$w"
printf '%-36s %10s Ir/frame\n' "window frame, ours (no GL work)" "$((w - d))"
echo "profiles in $out (callgrind_annotate --inclusive=yes FILE)"
