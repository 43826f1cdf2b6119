#!/bin/sh
# Instructions per frame of the draw list of the 5,000-box city under
# callgrind: a build when nothing moves, with ten boxes moving, a full
# sort, and culling.
# Usage: bench/render/callgrind.sh BUILD_DIR [ITERATIONS] [OUT_DIR]
set -eu
build=${1:?build directory}
n=${2:-200}
out=${3:-$(mktemp -d)}
bench="$build/bench/render/bench_render"
mkdir -p "$out"

count() { # name filter toggle
    PARKOUR_BENCH_ITERATIONS=$n valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" \
        --toggle-collect="$3" "$bench" --benchmark_filter="^$2(/iterations|$)" >/dev/null 2>"$out/$1.log"
    total=$(callgrind_annotate "$out/$1.out" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
    # One untimed build before the loop sizes the list: take it out.
    first=$(PARKOUR_BENCH_ITERATIONS=1 valgrind --tool=callgrind --callgrind-out-file="$out/$1-1.out" \
        --toggle-collect="$3" "$bench" --benchmark_filter="^$2(/iterations|$)" 2>/dev/null >/dev/null;
        callgrind_annotate "$out/$1-1.out" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
    printf '%-28s %12s Ir/frame\n' "$1" "$(((total - first) / (n - 1)))"
}

build_list='engine::DrawList::Build(std::vector*'
count build_static BM_BuildDrawList/5000 "$build_list"
count build_ten_moving BM_BuildDrawListTenMoving/5000 "$build_list"
count sort BM_SortDrawList/5000 "$build_list"
count cull BM_CullDrawList/5000 'engine::DrawList::Cull*'
echo "profiles in $out (callgrind_annotate --inclusive=yes FILE)"
