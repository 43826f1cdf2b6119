#!/usr/bin/env bash
# Builds the wire decoder's libFuzzer target with clang and runs it for a
# bounded time over the committed corpus. Usage: fuzz-net.sh [work-dir] [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$root/build/fuzz-net}"
runs="${2:-20000}"
mkdir -p "$work/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root/src" \
  "$root/fuzz/net/FuzzDecoder.cpp" "$root/src/netservice/Message.cpp" \
  "$root/src/netservice/MsgpackCheck.cpp" "$root/src/netservice/MsgpackCursor.cpp" \
  "$root/src/netservice/NetStream.cpp" "$root/src/netservice/RelayMessage.cpp" \
  "$root/src/netservice/RelayedStream.cpp" -o "$work/fuzz_net_decoder"
# New inputs go to the work copy; the committed seeds are only read.
"$work/fuzz_net_decoder" -runs="$runs" -max_total_time=60 -max_len=8192 \
  "$work/corpus" "$root/fuzz/net/corpus"
