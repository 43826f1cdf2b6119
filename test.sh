#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Arguments go to
# make (JOBS=4).
exec "$(dirname "$0")/scripts/entry.sh" test "$@"
