#!/usr/bin/env bash
# Two game windows meet in one room through a parkour-server on a free
# local port: Alice creates a room and walks ahead, Bob joins it from the
# room list; the test checks Bob's view shows her body. Writes Bob's view to
# $1 (default /tmp/online-two-windows.png). Run from the repository root
# after a build; ctest runs the same as scenario_online_two_windows.
set -euo pipefail
out=${1:-/tmp/online-two-windows.png}
python3 tests/scenarios/online_two_windows.py --game build/src/app/parkour \
  --server-binary build/src/server/parkour-server --picture "$out"
echo "wrote $out"
