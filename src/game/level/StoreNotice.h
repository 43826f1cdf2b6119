#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace engine {
class GameObject;
}

namespace game {

// The store's word to the player (progress recovered or lost), on screen
// over every scene for a few seconds, once per run.
class StoreNotice final : public engine::Component {
    PARKOUR_COMPONENT(StoreNotice, engine::Component)

public:
    static constexpr float kSeconds = 6.0f;

    // Puts the notice up when the store has something to tell (null when
    // not). Call once a scene stands.
    static engine::GameObject* ShowIfAny();

private:
    void Update() override;

    float m_Shown = 0.0f;
};

} // namespace game
