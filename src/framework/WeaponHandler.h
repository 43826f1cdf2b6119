#pragma once

#include "framework/hub/HubGroup.h"
// SimpleHud used to live here; includers of this header still get it.
#include "framework/SimpleHud.h"
#include "framework/hub/StatefulComponent.h"

namespace framework {

class PlayerEventHub;

// The player's weapon slot: only an index (0: no weapon). Serves the hub's
// CurrentWeaponIndex and handles the SetWeapon activity, whose argument is
// the index to select; the activity ends as soon as the index is set.
class WeaponHandler : public StatefulComponent {
    PARKOUR_COMPONENT(WeaponHandler, StatefulComponent)

public:
    int WeaponCount = 1; // valid indices: 0..WeaponCount
    int CurrentWeaponIndex = 0;

    static void Reflect(engine::reflect::TypeBuilder<WeaponHandler>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Handle<PlayerEventHub> m_Hub;
    HubGroup m_Group;
};

} // namespace framework
