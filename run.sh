#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Arguments go to make
# (RUN_ARGS="--scene level1", JOBS=4).
exec "$(dirname "$0")/scripts/entry.sh" run "$@"
