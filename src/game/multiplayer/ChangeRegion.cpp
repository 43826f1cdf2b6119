/*
 * Moves the connection to another region through a disconnect and a reconnect. A dropdown change
 * runs RegionChange, which drops the link and stores the chosen entry in value; OnDisconnected
 * then turns that entry into a region name and connects there. The second half runs only if this
 * component is registered as a listener, so both OnEnable and RegionChange see to that.
 */
#include "game/multiplayer/ChangeRegion.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/multiplayer/NetworkSession.h"
#include "game/multiplayer/OnlineRules.h"

namespace game::online {

void ChangeRegion::Reflect(engine::reflect::TypeBuilder<ChangeRegion>& type) {
    type.Field("dropValue", &ChangeRegion::dropValue)
        .Field("gameVersion", &ChangeRegion::gameVersion)
        .Field("value", &ChangeRegion::value);
}

void ChangeRegion::Awake() {
    if (engine::ui::Dropdown* drop = dropValue.Get()) {
        m_Connection = drop->AddChangeHandler([this](int) { RegionChange(); });
    }
}

void ChangeRegion::OnEnable() {
    netservice::NetworkClient* client = NetworkSession::Existing();
    if (client == nullptr) {
        return;
    }
    // OnEnable can run many times, while the registration is kept until OnDestroy; the flag stops
    // a second one.
    if (!m_Listening) {
        client->AddListener(this);
        m_Listening = true;
    }
    if (const std::optional<int> entry = EntryOfRegion(client->CurrentRegion())) {
        if (engine::ui::Dropdown* drop = dropValue.Get()) {
            drop->SetValue(*entry);
        }
    }
}

void ChangeRegion::OnDestroy() {
    if (m_Listening) {
        if (netservice::NetworkClient* client = NetworkSession::Existing()) {
            client->RemoveListener(this);
        }
    }
}

void ChangeRegion::RegionChange() {
    if (netservice::NetworkClient* client = NetworkSession::Existing()) {
        // There may have been no client when OnEnable ran. Without this second chance the
        // disconnection below would go unheard and no reconnect would follow.
        if (!m_Listening) {
            client->AddListener(this);
            m_Listening = true;
        }
        client->Disconnect();
    }
    if (engine::ui::Dropdown* drop = dropValue.Get()) {
        value = drop->GetValue();
    }
}

void ChangeRegion::OnDisconnected(netservice::DisconnectCause /*cause*/) {
    const std::string_view region = RegionOfEntry(value);
    netservice::NetworkClient* client = NetworkSession::Existing();
    // An entry that maps to no region leaves the client disconnected.
    if (region.empty() || client == nullptr) {
        return;
    }
    engine::Debug::LogFormat("multiplayer: connecting to region {}", region);
    client->ConnectToRegion(std::string(region), gameVersion);
}

} // namespace game::online
