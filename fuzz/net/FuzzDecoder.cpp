// libFuzzer target: the wire decoder must reject or accept any bytes without
// crashing, and whatever it accepts must survive a re-encode. The server's
// relay reader must agree with the decoder on every input, and what it
// relays must decode to the fields the decoder saw. The client's stream
// reader must agree with the decoder too, and a view must read the same
// numbers from the bytes as from the decoded values.
#include "netservice/Message.h"
#include "netservice/MsgpackCheck.h"
#include "netservice/NetStream.h"
#include "netservice/RelayMessage.h"
#include "netservice/RelayedStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using netservice::MessageKind;
using nlohmann::json;

bool IsRelayed(MessageKind kind) {
    return kind == MessageKind::Rpc || kind == MessageKind::RaiseEvent ||
           kind == MessageKind::Stream;
}

// The relayed message as decode-and-re-encode would have built it.
json Expected(const netservice::Message& m, int actor) {
    json out = json::object();
    out["s"] = actor;
    const auto copy = [&](const char* key) {
        if (auto it = m.body.find(key); it != m.body.end()) {
            out[key] = *it;
        }
    };
    if (m.kind == MessageKind::Rpc) {
        out["k"] = static_cast<int>(MessageKind::RpcCall);
        copy("view");
        copy("m");
        copy("args");
    } else if (m.kind == MessageKind::RaiseEvent) {
        out["k"] = static_cast<int>(MessageKind::Event);
        copy("code");
        copy("c");
    } else {
        out["k"] = static_cast<int>(MessageKind::StreamData);
        copy("view");
        copy("d");
    }
    return out;
}

// Reads a stream as a view would, mixing the kinds of read; both passes
// must answer every read alike.
void CheckSameReads(netservice::NetStream& a, netservice::NetStream& b, size_t count) {
    for (size_t i = 0; i <= count; ++i) {
        netservice::Vec3 va{}, vb{};
        int ia = 0, ib = 0;
        float fa = 0, fb = 0;
        const bool okVec = a.Read(va);
        if (okVec != b.Read(vb) || std::memcmp(&va, &vb, sizeof va) != 0) {
            std::abort();
        }
        const bool okInt = a.Read(ia);
        if (okInt != b.Read(ib) || ia != ib) {
            std::abort();
        }
        const bool okFloat = a.Read(fa);
        if (okFloat != b.Read(fb) || std::memcmp(&fa, &fb, sizeof fa) != 0) {
            std::abort();
        }
        if (!okVec && !okInt && !okFloat) {
            return; // stuck on a value that is no number, on both sides
        }
    }
}

void CheckStreamReader(std::span<const uint8_t> bytes) {
    netservice::RelayedStream stream;
    const netservice::StreamRead read = netservice::ReadRelayedStream(bytes, stream);
    const auto decoded = netservice::DecodeMessage(bytes, netservice::Sender::Server);
    const bool isStream = decoded && decoded->kind == MessageKind::StreamData;
    if ((read == netservice::StreamRead::Stream) != isStream ||
        (read == netservice::StreamRead::Malformed && decoded)) {
        std::abort(); // the stream reader and the decoder disagree
    }
    if (!isStream) {
        return;
    }
    const json& body = decoded->body;
    if (stream.senderActor != body["s"].get<int>() || stream.viewId != body["view"].get<int>() ||
        stream.count != body["d"].size()) {
        std::abort();
    }
    netservice::NetStream fromBytes, fromJson;
    fromBytes.BeginRead(stream.values, stream.count);
    fromJson.BeginRead(body["d"]);
    CheckSameReads(fromBytes, fromJson, stream.count);
}

void CheckRelayReader(std::span<const uint8_t> bytes) {
    netservice::RelayMessage relay;
    const netservice::RelayRead read = netservice::ReadRelayMessage(bytes, relay);
    const auto decoded = netservice::DecodeMessage(bytes, netservice::Sender::Client);
    const bool relayKind = decoded && IsRelayed(decoded->kind);
    if ((read == netservice::RelayRead::Relay) != relayKind ||
        (read == netservice::RelayRead::Malformed && decoded)) {
        std::abort(); // the reader and the decoder disagree
    }
    if (read != netservice::RelayRead::Relay) {
        return;
    }
    std::vector<uint8_t> relayed;
    netservice::WriteRelayedMessage(relay, 7, relayed);
    const auto back = netservice::DecodeMessage(relayed, netservice::Sender::Server);
    if (relay.kind != decoded->kind || !back || back->body != Expected(*decoded, 7)) {
        std::abort(); // relayed bytes that say something else than the sender did
    }
    CheckStreamReader(relayed); // what the server relays, as the client reads it
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    netservice::IsAcceptableMsgpack(bytes, netservice::kMaxNestingDepth);
    for (auto from : {netservice::Sender::Client, netservice::Sender::Server}) {
        auto message = netservice::DecodeMessage(bytes, from);
        if (!message) {
            continue;
        }
        std::vector<uint8_t> again;
        netservice::EncodeMessage(message->body, again);
        if (!netservice::DecodeMessage(again, from)) {
            std::abort(); // accepted once, refused after a round trip
        }
    }
    CheckRelayReader(bytes);
    CheckStreamReader(bytes);
    return 0;
}
