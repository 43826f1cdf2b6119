#!/usr/bin/env bash
# Builds the room logic's libFuzzer target with clang and runs it for a
# bounded time over the committed corpus. Usage: fuzz-room.sh [work-dir] [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$root/build/fuzz-room}"
runs="${2:-20000}"
mkdir -p "$work/corpus"
net=(Message MsgpackCheck MsgpackCursor NetStream RelayMessage RelayedStream NetTypes WireMessages)
srv=(RoomServer RoomRelay AddressLimits KeptShare LobbyFeed PasswordHash PasswordWorkers TokenBucket LobbyDirectory
  ServerConfig)
sources=("$root/fuzz/room/FuzzRoomServer.cpp" "$root/src/engine/core/Log.cpp"
  "$root/src/engine/core/Assert.cpp")
for f in "${net[@]}"; do sources+=("$root/src/netservice/$f.cpp"); done
for f in "${srv[@]}"; do sources+=("$root/src/server/$f.cpp"); done
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root/src" "${sources[@]}" $(pkg-config --cflags --libs libsodium fmt) -pthread \
  -o "$work/fuzz_room_server"
# New inputs go to the work copy; the committed seeds are only read.
"$work/fuzz_room_server" -runs="$runs" -max_total_time=60 -max_len=4096 \
  "$work/corpus" "$root/fuzz/room/corpus"
