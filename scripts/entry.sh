#!/usr/bin/env bash
# Shared by ./run.sh and ./test.sh: installs what is missing (make
# included), then runs the make target. Under sudo the install runs as root
# and the build and the game run as the user who called sudo, so build/
# stays theirs and the window opens on their display.
set -euo pipefail
cd "$(dirname "$0")/.."
target="$1"
shift

scripts/install-deps.sh

if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  keep=()
  for v in DISPLAY XAUTHORITY WAYLAND_DISPLAY XDG_RUNTIME_DIR PULSE_SERVER JOBS RUN_ARGS \
           PARKOUR_NO_SOUND; do
    [ -n "${!v:-}" ] && keep+=("$v=${!v}")
  done
  if [ "$target" = run ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "run: sudo dropped DISPLAY; run ./run.sh as yourself (it asks sudo only for the" \
         "install) or use sudo -E to open the window" >&2
  fi
  exec sudo -u "$SUDO_USER" env "${keep[@]}" make "$target" "$@"
fi
exec make "$target" "$@"
