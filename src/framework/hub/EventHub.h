#pragma once

#include "engine/scene/Component.h"
#include "framework/hub/Activity.h"
#include "framework/hub/HubGroup.h"

#include <string_view>
#include <vector>

namespace framework {

// The hub of a player: activities, messages and values that decouple the
// player's components. Subclasses declare their members as public fields and
// list their activities with AddActivity in the constructor.
class EventHub : public engine::Component {
    PARKOUR_COMPONENT(EventHub, engine::Component)

public:
    EventHub() = default;

    // A new, connected registration group (see HubGroup).
    HubGroup Register();

    // Enables or disables a state on every framework component of the hub's
    // object and (recursive) its descendants that has a preset for it.
    // Disabled components are skipped unless includeDisabled. Enabling
    // "Default" turns every other state off, then enables again the states
    // of the bound activities that are still active, in binding order.
    void SetState(std::string_view state, bool enabled = true, bool recursive = true,
                  bool includeDisabled = false);
    // While the activity is active, the state of the same name is enabled.
    void BindStateToActivity(Activity& activity);

    const std::vector<Activity*>& Activities() const { return m_Activities; }
    Activity* FindActivity(std::string_view name) const;

protected:
    void AddActivity(Activity& activity) { m_Activities.push_back(&activity); }

private:
    std::vector<Activity*> m_Activities;
    std::vector<Activity*> m_Bound;
};

} // namespace framework
