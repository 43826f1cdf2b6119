// libFuzzer target: the wire decoder must reject or accept any bytes without
// crashing, and whatever it accepts must survive a re-encode. The server's
// relay reader must agree with the decoder on every input, and what it
// relays must decode to the fields the decoder saw.
#include "netservice/Message.h"
#include "netservice/MsgpackCheck.h"
#include "netservice/RelayMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    return 0;
}
