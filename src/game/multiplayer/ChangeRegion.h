/*
 * Keeps the chosen dropdown entry in a field, because the reconnect happens in a later callback
 * that carries only a cause. The listener base is private, so only the class itself can register
 * it with the client.
 */
#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Dropdown.h"
#include "netservice/NetworkListener.h"

#include <string>

namespace game::online {

// The region chooser: a choice disconnects, and the reported disconnection
// reconnects to the chosen region.
class ChangeRegion final : public engine::Component, private netservice::NetworkListener {
    PARKOUR_COMPONENT(ChangeRegion, engine::Component)

public:
    engine::Handle<engine::ui::Dropdown> dropValue;
    std::string gameVersion = "0.5";
    // Dropdown entry, not a region name; RegionOfEntry translates it.
    int value = 0;

    static void Reflect(engine::reflect::TypeBuilder<ChangeRegion>& type);

    void RegionChange();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnDisconnected(netservice::DisconnectCause cause) override;

    bool m_Listening = false;
    engine::ScopedConnection m_Connection;
};

} // namespace game::online
