#include "engine/scene/Component.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/SequenceScheduler.h"

namespace engine {

Transform* Component::GetTransform() const {
    return m_GameObject->GetTransform();
}

const std::string& Component::GetName() const {
    return m_GameObject->GetName();
}

bool Component::CompareTag(std::string_view tag) const {
    return m_GameObject->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) {
        return;
    }
    m_Enabled = enabled;
    if (m_GameObject != nullptr) {
        Runtime::Current().OnComponentEnabledChanged(*this);
    }
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    // A sequence of an inactive component would never be stopped by its
    // owner's deactivation; refuse it as the stopped state would.
    if (!m_Live) {
        return {};
    }
    return SequenceScheduler::Instance().Start(std::move(sequence), this);
}

void Component::StopSequence(SequenceHandle handle) {
    SequenceScheduler::Instance().Stop(handle);
}

void Component::StopAllSequences() {
    SequenceScheduler::Instance().StopAllOf(this);
}

const reflect::TypeInfo* Component::GetTypeInfo() const {
    return reflect::TypeRegistry::Instance().Find(std::type_index(typeid(*this)));
}

// The defaults tell the runtime this type has no such update.
void Component::Update() {
    m_Overrides &= ~0x1;
}
void Component::FixedUpdate() {
    m_Overrides &= ~0x2;
}
void Component::LateUpdate() {
    m_Overrides &= ~0x4;
}

} // namespace engine
