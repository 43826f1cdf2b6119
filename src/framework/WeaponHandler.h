#pragma once

#include "framework/HubGroup.h"
#include "framework/StatefulComponent.h"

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

// The framework's simple HUD: the help tips and whether they show.
class SimpleHud : public engine::Component {
    PARKOUR_COMPONENT(SimpleHud, engine::Component)

public:
    bool ShowTips = true;
    static void Reflect(engine::reflect::TypeBuilder<SimpleHud>& type);

    void SetTip(std::string tip) { m_Tip = std::move(tip); }
    // The tip on screen: empty while tips are switched off.
    const std::string& VisibleTip() const;

private:
    std::string m_Tip;
};

} // namespace framework
