// The client's networked objects: instantiation, view ownership, and the
// observed streams written at the serialisation rate and read as they come.
#include "netservice/NetworkClient.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace netservice {

using nlohmann::json;

// Checks everything before an id is used up, then announces the object. m_OnInstantiate is not
// called here, as the caller builds its own copy from the returned info.
std::optional<InstantiateInfo> NetworkClient::Instantiate(const std::string& templateName,
                                                          const Vec3& position,
                                                          const Quat& rotation, uint8_t group,
                                                          const json& data) {
    if (!InRoom() || !IsBoundedName(templateName) || !data.is_array() ||
        data.size() > kMaxArguments) {
        return std::nullopt;
    }
    // Offsets run from 1 to 999. With a base of 3000 the ids are 3001 to 3999, and the next
    // request is refused because 4000 lies outside the block.
    if (m_NextViewOffset >= kViewsPerActor) {
        engine::Debug::Log("net: this player has used up its view ids in this room");
        return std::nullopt;
    }
    InstantiateInfo info;
    info.viewId = m_ViewBase + m_NextViewOffset;
    info.ownerActor = m_Local.actorNumber;
    info.templateName = templateName;
    info.position = position;
    info.rotation = rotation;
    info.group = group;
    info.data = data;
    if (!SendMessage(wire::Encode(info))) {
        return std::nullopt;
    }
    // Advanced only after a successful send, so a failed one leaves the id for the next attempt.
    ++m_NextViewOffset;
    m_ViewOwners[info.viewId] = info.ownerActor;
    return info;
}

void NetworkClient::HandleInstantiated(const InstantiateInfo& info) {
    if (!InRoom()) {
        return;
    }
    // The owner is recorded before the game's handler runs, so ViewOwner and IsMine already answer
    // correctly inside it.
    m_ViewOwners[info.viewId] = info.ownerActor;
    if (m_OnInstantiate) {
        m_OnInstantiate(info);
    }
}

void NetworkClient::HandleDestroyed(const wire::Destroyed& destroyed) {
    if (!InRoom()) {
        return;
    }
    for (const int viewId : destroyed.views) {
        m_ViewOwners.erase(viewId);
        // The observer is dropped before the handler runs, so the game can delete the object there
        // without leaving a pointer behind in m_Views.
        m_Views.erase(viewId);
        if (m_OnDestroy) {
            m_OnDestroy(viewId);
        }
    }
}

// Ids below 1000 follow the current master; others are looked up, and an unknown id gives 0.
int NetworkClient::ViewOwner(int viewId) const {
    if (viewId < kViewsPerActor) {
        return m_Master;
    }
    const auto it = m_ViewOwners.find(viewId);
    return it == m_ViewOwners.end() ? 0 : it->second;
}

bool NetworkClient::IsMine(int viewId) const {
    return InRoom() && ViewOwner(viewId) == m_Local.actorNumber;
}

void NetworkClient::RegisterView(int viewId, ViewObserver* observer) {
    PARKOUR_ASSERT(!m_Serializing, "views may not change while they are serialised");
    // Registering again replaces the earlier observer; null is ignored and leaves it in place.
    if (observer != nullptr) {
        m_Views[viewId] = observer;
    }
}

void NetworkClient::UnregisterView(int viewId) {
    PARKOUR_ASSERT(!m_Serializing, "views may not change while they are serialised");
    m_Views.erase(viewId);
}

void NetworkClient::SetSerializationRate(float perSecond) {
    // A rate of 20 gives 0.05 seconds; zero or a negative rate falls back to 0.1 instead of
    // dividing by it.
    m_SerializationInterval = perSecond > 0 ? 1.0f / perSecond : 0.1f;
}

void NetworkClient::SerializeViews() {
    // Guards the walk below: an observer that erased its own entry from OnSerialize would
    // invalidate the iterator.
    m_Serializing = true;
    for (const auto& [viewId, observer] : m_Views) {
        if (!IsMine(viewId)) {
            continue;
        }
        m_Stream.BeginWrite(m_StreamValues);
        observer->OnSerialize(m_Stream);
        // An observer that wrote nothing costs no traffic. One that wrote more than 32 values has
        // its whole stream skipped, not cut short.
        if (m_Stream.Written() > 0 && m_Stream.Written() <= kMaxStreamValues) {
            EncodeStreamMessage(viewId, m_StreamValues, m_SendBuffer);
            if (m_Transport->Send(Channel::Stream, m_SendBuffer)) {
                m_LastSent = m_Now;
                m_Unflushed = true;
            }
        }
    }
    m_Serializing = false;
}

void NetworkClient::HandleStream(const Inbound& in) {
    if (m_State != ClientState::InRoom) {
        return;
    }
    const auto it = m_Views.find(in.streamView);
    // The server checks the owner too; this keeps a stale stream out.
    if (it == m_Views.end() || IsMine(in.streamView) ||
        ViewOwner(in.streamView) != in.streamSender) {
        return;
    }
    // The values are found by offset, not by pointer, so it does not matter if m_InboxBytes was
    // reallocated after they arrived.
    m_Stream.BeginRead(std::span<const uint8_t>(m_InboxBytes).subspan(in.valuesAt, in.valuesSize),
                       in.valueCount);
    it->second->OnSerialize(m_Stream);
}

} // namespace netservice
