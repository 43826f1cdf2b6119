/*
 * Gives each disconnect cause the short phrase that the client's log line prints.
 */
#include "netservice/NetTypes.h"

namespace netservice {

const char* ToString(DisconnectCause cause) {
    switch (cause) {
    case DisconnectCause::None:
        return "none";
    case DisconnectCause::ClientRequest:
        return "client request";
    case DisconnectCause::ServerUnreachable:
        return "server unreachable";
    case DisconnectCause::Timeout:
        return "timeout";
    case DisconnectCause::ProtocolMismatch:
        return "protocol mismatch";
    case DisconnectCause::UnknownRegion:
        return "unknown region";
    case DisconnectCause::Kicked:
        return "kicked";
    case DisconnectCause::ServerClosed:
        return "server closed";
    }
    // The switch has no default, so a value outside the enumerators, such as one cast from a
    // number, ends here.
    return "unknown";
}

} // namespace netservice
