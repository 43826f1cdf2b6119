#!/bin/sh
# Instructions per call under callgrind for our capsule move, one raw capsule
# sweep of the same length and the peer controller's step, side by side.
# Usage: bench/physics/callgrind.sh BUILD_DIR [ITERATIONS] [OUT_DIR]
set -eu
build=${1:?build directory}
n=${2:-2000}
out=${3:-$(mktemp -d)}
bench="$build/bench/physics/bench_physics"
mkdir -p "$out"

count() { # name filter toggle...
    name=$1 filter=$2
    shift 2
    toggles=""
    for t in "$@"; do toggles="$toggles --toggle-collect=$t"; done
    # shellcheck disable=SC2086
    PARKOUR_BENCH_ITERATIONS=$n valgrind --tool=callgrind --callgrind-out-file="$out/$name.out" \
        $toggles "$bench" --benchmark_filter="^$filter/" >/dev/null 2>"$out/$name.log"
    total=$(callgrind_annotate "$out/$name.out" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
    printf '%-28s %12s Ir/call\n' "$name" "$((total / n))"
}

count ours_move BM_OursCapsuleMove 'engine::CharacterCapsule::Move*'
count ours_move_damage BM_OursCapsuleMoveWithDamageColliders 'engine::CharacterCapsule::Move*'
count raw_sweep BM_RawCapsuleSweep 'btCollisionWorld::convexSweepTest*'
count peer_step BM_PeerControllerStep 'btKinematicCharacterController::preStep*' \
    'btKinematicCharacterController::playerStep*'
echo "profiles in $out (callgrind_annotate --inclusive=yes FILE)"
