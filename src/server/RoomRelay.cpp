/*
 * Checks calls, events and streams against the sender's room and passes them on with the sender's
 * actor number written in. Each kind has its own ownership rule, then the message is encoded into
 * m_Encoded and sent to peers gathered in m_Targets. Both buffers are overwritten by the next
 * message, so anything kept for later needs a copy. A returned text is a refusal, while nullptr
 * means the message was passed on or quietly dropped.
 */
#include "server/RoomRelay.h"

namespace server {

using netservice::Channel;
using netservice::MessageKind;
using netservice::RelayMessage;

namespace {

// A view numbered in the sender's own block but not (or no longer) made.
bool IsOwnBlock(int viewId, int actor) {
    // Actor 3 owns the numbers from 3 * kViewsPerActor up to 4 * kViewsPerActor - 1. Scene views
    // divide to 0, which is no actor's number because a room counts from 1.
    return viewId / netservice::kViewsPerActor == actor;
}

} // namespace

RoomRelay::RoomRelay(const ServerConfig& config, ServerOutput& output, ServerStats& stats)
    : m_Config(config), m_Output(output), m_Stats(stats) {}

const char* RoomRelay::Relay(const Sender& sender, const RelayMessage& message) {
    switch (message.kind) {
    case MessageKind::Rpc:
        return RelayRpc(sender, message);
    case MessageKind::RaiseEvent:
        return RelayEvent(sender, message);
    default:
        return RelayStream(sender, message);
    }
}

const char* RoomRelay::RelayRpc(const Sender& sender, const RelayMessage& message) {
    if (sender.room == nullptr) {
        return "a call outside a room";
    }
    Room& room = *sender.room;
    const int viewId = static_cast<int>(message.view);
    // Calls on an instantiated object are its owner's; scene views are shared.
    if (viewId >= netservice::kViewsPerActor) {
        const RoomObject* object = room.FindObject(viewId);
        if (object == nullptr && IsOwnBlock(viewId, sender.actor)) {
            return nullptr; // sent before the sender heard of a level change
        }
        if (object == nullptr || object->owner != sender.actor) {
            return "a call on another player's object";
        }
    }
    const auto target = static_cast<netservice::RpcTarget>(message.target);
    // Encoded before the limits are checked, because they are measured on the encoded size.
    netservice::WriteRelayedMessage(message, sender.actor, m_Encoded);
    if (target == netservice::RpcTarget::AllBuffered) {
        // Bounded in count and bytes; the master's quarter is its own.
        const auto from = [](const BufferedCall& c) { return c.sender; };
        // Three totals are weighed: the whole room's, the master's and the sender's. A refusal
        // returns before the relay below, so a call that cannot be kept is not delivered live
        // either.
        const KeepVerdict verdict = CheckKeep(
            {m_Config.maxBufferedCallsPerRoom, m_Config.maxBufferedBytesPerRoom},
            Room::Usage(room.buffered, 0, from), Room::Usage(room.buffered, room.master, from),
            Room::Usage(room.buffered, sender.actor, from), room.master == sender.actor,
            room.capacity, m_Encoded.size());
        if (verdict == KeepVerdict::RoomFull) {
            return "a buffered call past maxBufferedCallsPerRoom or its bytes";
        }
        if (verdict == KeepVerdict::ShareFull) {
            return "a buffered call past the sender's share of the room";
        }
        BufferedCall kept;
        kept.sender = sender.actor;
        kept.viewId = viewId;
        kept.message = m_Encoded; // kept for later joiners: a copy of its own
        room.buffered.push_back(std::move(kept));
    }
    // The sender runs its own copy of an All call locally.
    RelayToRoom(room, sender.actor, Channel::Reliable);
    return nullptr;
}

const char* RoomRelay::RelayEvent(const Sender& sender, const RelayMessage& message) {
    if (sender.room == nullptr) {
        return "an event outside a room";
    }
    const Room& room = *sender.room;
    netservice::WriteRelayedMessage(message, sender.actor, m_Encoded);
    const Channel channel = message.reliable ? Channel::Reliable : Channel::Unreliable;
    switch (static_cast<netservice::ReceiverGroup>(message.receivers)) {
    case netservice::ReceiverGroup::Others:
        RelayToRoom(room, sender.actor, channel);
        break;
    case netservice::ReceiverGroup::All:
        // No actor is numbered 0, so nobody is left out and the sender gets its own event back.
        RelayToRoom(room, 0, channel);
        break;
    case netservice::ReceiverGroup::MasterClient: {
        // The master is in actors as long as anyone is: the first to enter takes the role and
        // LeaveRoom hands it on. A sender who is the master receives its own event.
        const PeerId master = room.actors.at(room.master);
        m_Output.Send(std::span<const PeerId>(&master, 1), channel, m_Encoded);
        ++m_Stats.relayed;
        break;
    }
    }
    return nullptr;
}

const char* RoomRelay::RelayStream(const Sender& sender, const RelayMessage& message) {
    if (sender.room == nullptr) {
        return "a stream outside a room";
    }
    const Room& room = *sender.room;
    const int viewId = static_cast<int>(message.view);
    bool allowed = false;
    if (viewId < netservice::kViewsPerActor) {
        allowed = room.master == sender.actor; // scene views stream from the master
    } else if (const RoomObject* object = room.FindObject(viewId)) {
        allowed = object->owner == sender.actor;
    } else if (IsOwnBlock(viewId, sender.actor)) {
        return nullptr; // an object of the level before, still streaming
    }
    if (!allowed) {
        return "a stream for a view the sender does not own";
    }
    netservice::WriteRelayedMessage(message, sender.actor, m_Encoded);
    // Goes out on the stream channel whichever channel it came in on.
    RelayToRoom(room, sender.actor, Channel::Stream);
    return nullptr;
}

void RoomRelay::RelayToRoom(const Room& room, int exceptActor, Channel channel) {
    m_Targets.clear();
    for (const auto& [actor, id] : room.actors) {
        if (actor != exceptActor) {
            m_Targets.push_back(id);
        }
    }
    if (m_Targets.empty()) {
        return;
    }
    // Counts deliveries, not messages: a stream in a room of four adds 3.
    m_Stats.relayed += m_Targets.size();
    m_Output.Send(m_Targets, channel, m_Encoded);
}

} // namespace server
