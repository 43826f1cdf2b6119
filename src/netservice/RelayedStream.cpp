/*
 * Reads a server's stream message in place. The bytes are checked for size and structure, the
 * known entries are found by key, and the kind, sender, view and data are checked before the
 * result is touched, so any outcome but Stream leaves the caller's struct as it was. The values
 * span points into the input, which must outlive it.
 */
#include "netservice/RelayedStream.h"

#include "netservice/Message.h"
#include "netservice/MsgpackCheck.h"
#include "netservice/MsgpackCursor.h"
#include "netservice/WireKeys.h"

#include <limits>
#include <string_view>

namespace netservice {
namespace {

constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

enum Field : size_t { kKind, kSender, kView, kData };
constexpr std::string_view kFieldNames[] = {key::kKind, key::kSender, key::kView, key::kData};
constexpr size_t kFieldCount = std::size(kFieldNames);

} // namespace

StreamRead ReadRelayedStream(std::span<const uint8_t> bytes, RelayedStream& out) {
    if (bytes.empty() || bytes.size() > kMaxServerMessageBytes ||
        !IsAcceptableMsgpack(bytes, kMaxNestingDepth)) {
        return StreamRead::Malformed;
    }
    msgpack::MapEntry entries[kFieldCount];
    if (!msgpack::ReadMapEntries(bytes, kFieldNames, entries)) {
        return StreamRead::Malformed;
    }
    int64_t kind = 0;
    if (!msgpack::IntIn(entries[kKind], 1, 255, kind)) {
        return StreamRead::Malformed;
    }
    if (kind != static_cast<int64_t>(MessageKind::StreamData)) {
        return StreamRead::Other;
    }
    int64_t sender = 0;
    int64_t view = 0;
    if (!msgpack::IntIn(entries[kSender], 0, kIntMax, sender) ||
        !msgpack::IntIn(entries[kView], 1, kIntMax, view) || !entries[kData].present ||
        !msgpack::IsArrayOrAbsent(entries[kData], kMaxStreamValues)) {
        return StreamRead::Malformed;
    }
    // Reading the head moves the cursor to the first element: for a three-element array starting
    // with 93, Pos is 1 and head.value is 3.
    msgpack::Cursor data(entries[kData].value);
    msgpack::Head head;
    data.ReadHead(head); // an array, checked above
    out.senderActor = static_cast<int>(sender);
    out.viewId = static_cast<int>(view);
    out.values = entries[kData].value.subspan(data.Pos());
    out.count = static_cast<size_t>(head.value);
    return StreamRead::Stream;
}

} // namespace netservice
