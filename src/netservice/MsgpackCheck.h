#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace netservice {

// Walks a msgpack value without building it, so hostile input cannot drive
// the decoder's recursion or allocations. Accepts exactly one value filling
// the whole buffer, nested at most maxDepth deep, with string map keys, valid
// UTF-8 strings, finite floats and no bin/ext types.
bool IsAcceptableMsgpack(std::span<const uint8_t> bytes, size_t maxDepth);

} // namespace netservice
