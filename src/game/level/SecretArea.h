#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace game {

// The way into a secret area: whatever enters is moved to secretArea.
class SecretAreaEntry final : public engine::Component {
    PARKOUR_COMPONENT(SecretAreaEntry, engine::Component)

public:
    engine::Handle<engine::Transform> secretArea;

    static void Reflect(engine::reflect::TypeBuilder<SecretAreaEntry>& type);

private:
    void OnTriggerEnter(engine::Collider& other) override;
};

// The way out: whatever enters is moved to pos, and the secret-area
// achievement is reported when the user is signed in.
class SecretAreaExit final : public engine::Component {
    PARKOUR_COMPONENT(SecretAreaExit, engine::Component)

public:
    engine::Handle<engine::Transform> pos;

    static void Reflect(engine::reflect::TypeBuilder<SecretAreaExit>& type);

private:
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
