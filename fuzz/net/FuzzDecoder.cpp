// libFuzzer target: the wire decoder must reject or accept any bytes without
// crashing, and whatever it accepts must survive a re-encode.
#include "netservice/Message.h"
#include "netservice/MsgpackCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    return 0;
}
