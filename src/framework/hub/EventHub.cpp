/*
 * Looks up a hub's activities by name and pushes named states down to the components that react to
 * them. A state change walks the hub's own object first and then, when recursive, its descendants,
 * handing the state to each StatefulComponent found. After a "Default" reset, a second pass runs
 * for each bound activity that is still active.
 */
#include "framework/hub/EventHub.h"

#include "engine/scene/GameObject.h"
#include "framework/hub/StatefulComponent.h"

namespace framework {

HubGroup EventHub::Register() {
    return HubGroup(HubGroup::Registered{});
}

Activity* EventHub::FindActivity(std::string_view name) const {
    for (Activity* activity : m_Activities) {
        if (activity->GetName() == name) {
            return activity;
        }
    }
    return nullptr;
}

namespace {
void ApplyState(engine::GameObject& object, std::string_view state, bool enabled, bool recursive,
                bool includeDisabled) {
    for (const auto& component : object.Components()) {
        auto* stateful = dynamic_cast<StatefulComponent*>(component.get());
        // A component waiting to be destroyed is skipped even when includeDisabled is set.
        if (stateful == nullptr || stateful->IsDestroyRequested()) {
            continue;
        }
        if (!includeDisabled && !stateful->IsActiveAndEnabled()) {
            continue;
        }
        stateful->SetState(state, enabled);
    }
    if (!recursive) {
        return;
    }
    // Children are walked without a check of their own, since the enabled test above is made per
    // component.
    for (engine::Transform* child : object.GetTransform()->Children()) {
        ApplyState(*child->GetGameObject(), state, enabled, true, includeDisabled);
    }
}
} // namespace

void EventHub::BindStateToActivity(Activity& activity) {
    activity.BindToStates(this);
    // Only the pointer is kept, so the activity must stay alive as long as this hub can handle
    // "Default".
    m_Bound.push_back(&activity);
}

void EventHub::SetState(std::string_view state, bool enabled, bool recursive,
                        bool includeDisabled) {
    ApplyState(*GetGameObject(), state, enabled, recursive, includeDisabled);
    if (state != "Default" || !enabled) {
        return;
    }
    // "Default" resets what code changed, but an activity that is still
    // going keeps its state: holding Run keeps the sprint through a landing.
    for (const Activity* activity : m_Bound) {
        if (activity->Active()) {
            // Passing the same two flags makes the restore use the same filters as the reset
            // before it.
            ApplyState(*GetGameObject(), activity->GetName(), true, recursive, includeDisabled);
        }
    }
}

} // namespace framework
