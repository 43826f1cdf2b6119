#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <vector>

namespace game {

// The level's collectible counter.
class CollectManager final : public engine::Component {
    PARKOUR_COMPONENT(CollectManager, engine::Component)

public:
    static engine::Handle<CollectManager> Instance;

    int totalCount = 0;
    int levelCount = 0;
    std::vector<engine::Handle<engine::GameObject>> collectables;

    static void Reflect(engine::reflect::TypeBuilder<CollectManager>& type);
    void AddScore() { totalCount += 1; }

private:
    void Start() override;
};

// A collectible: taken by the player only; its pickup effect is left behind.
class CollectTrigger final : public engine::Component {
    PARKOUR_COMPONENT(CollectTrigger, engine::Component)

public:
    engine::Handle<engine::GameObject> particles;

    static void Reflect(engine::reflect::TypeBuilder<CollectTrigger>& type);

private:
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
