/*
 * Keeps the selected weapon index and exposes it through the player's hub. A SetWeapon request is
 * first checked against the valid range, then its start handler stores the index and ends the
 * activity. The hub is found in Awake, and the registrations last only while the component is
 * enabled.
 */
#include "framework/WeaponHandler.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "framework/PlayerEventHub.h"

namespace framework {

void WeaponHandler::Reflect(engine::reflect::TypeBuilder<WeaponHandler>& type) {
    type.Field("WeaponCount", &WeaponHandler::WeaponCount)
        .Field("CurrentWeaponIndex", &WeaponHandler::CurrentWeaponIndex);
}

void WeaponHandler::Awake() {
    StatefulComponent::Awake();
    m_Hub = GetComponentInParent<PlayerEventHub>();
}

void WeaponHandler::OnEnable() {
    PlayerEventHub* hub = m_Hub.Get();
    if (hub == nullptr) {
        return;
    }
    m_Group = hub->Register();
    m_Group.Serve<int>(hub->CurrentWeaponIndex, [this] { return CurrentWeaponIndex; })
        .CanStart(hub->SetWeapon,
                  [this, hub] {
                      // TryStart stores the requested index before it asks the conditions, so the
                      // argument read here is the new one; a refusal restores the old.
                      const int index = hub->SetWeapon.GetArgument();
                      // With WeaponCount 1, the indices 0 and 1 pass while -1 and 2 are refused.
                      return index >= 0 && index <= WeaponCount;
                  })
        .OnStart(hub->SetWeapon, [this, hub] {
            CurrentWeaponIndex = hub->SetWeapon.GetArgument();
            // An active activity refuses TryStart, so without this stop no second selection could
            // get through.
            hub->SetWeapon.Stop(); // selecting is instant
        });
}

void WeaponHandler::OnDisable() {
    m_Group.Clear();
}

} // namespace framework
