#pragma once

#include "engine/scene/Component.h"
#include "engine/time/Sequence.h"

#include <string>

namespace app {

// Logs each lifecycle call it receives, so a run shows the engine's order.
class DemoLifecycle final : public engine::Component {
    PARKOUR_COMPONENT(DemoLifecycle, engine::Component)

public:
    std::string label = "demo";
    static void Reflect(engine::reflect::TypeBuilder<DemoLifecycle>& type);

private:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Turns its object about the up axis, degrees per second of game time.
class DemoSpinner final : public engine::Component {
    PARKOUR_COMPONENT(DemoSpinner, engine::Component)

public:
    float degreesPerSecond = 90.0f;
    static void Reflect(engine::reflect::TypeBuilder<DemoSpinner>& type);

private:
    void Update() override;
};

// Waits a while, then counts the demo run in the stored keys and logs it.
class DemoTimer final : public engine::Component {
    PARKOUR_COMPONENT(DemoTimer, engine::Component)

public:
    float seconds = 1.0f;
    static void Reflect(engine::reflect::TypeBuilder<DemoTimer>& type);

private:
    void Start() override;
    engine::Sequence Wait();
};

void RegisterDemoTypes();

} // namespace app
