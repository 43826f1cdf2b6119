#include "framework/hub/EventHub.h"

#include "engine/scene/GameObject.h"
#include "framework/hub/StatefulComponent.h"

namespace framework {

HubGroup::HubGroup(EventHub* hub, uint32_t id) : m_Hub(hub), m_Id(id) {}

HubGroup& HubGroup::operator=(HubGroup&& other) noexcept {
    if (this != &other) {
        Clear();
        m_Hub = other.m_Hub;
        m_Id = other.m_Id;
        m_Members = std::move(other.m_Members);
        other.m_Hub.Reset();
        other.m_Id = 0;
        other.m_Members.clear();
    }
    return *this;
}

void HubGroup::Clear() {
    if (m_Id != 0 && m_Hub.Get() != nullptr) {
        for (HubMember* member : m_Members) {
            member->RemoveGroup(m_Id);
        }
    }
    m_Members.clear();
    m_Hub.Reset();
    m_Id = 0;
}

HubGroup EventHub::Register() {
    return HubGroup(this, m_NextGroup++);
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
    for (engine::Transform* child : object.GetTransform()->Children()) {
        ApplyState(*child->GetGameObject(), state, enabled, true, includeDisabled);
    }
}
} // namespace

void EventHub::SetState(std::string_view state, bool enabled, bool recursive,
                        bool includeDisabled) {
    ApplyState(*GetGameObject(), state, enabled, recursive, includeDisabled);
}

} // namespace framework
