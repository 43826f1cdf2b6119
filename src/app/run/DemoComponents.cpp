/*
 * Three small components: one logs its lifecycle calls, one rotates its object on each update, and
 * one waits in a sequence before counting the run in the stored keys. Their Reflect functions
 * publish the tunable fields by name, and RegisterDemoTypes enters all three in the component
 * registry.
 */
#include "app/run/DemoComponents.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"

namespace app {

using engine::Debug::LogFormat;

void DemoLifecycle::Reflect(engine::reflect::TypeBuilder<DemoLifecycle>& type) {
    type.Field("label", &DemoLifecycle::label);
}

void DemoLifecycle::Awake() {
    LogFormat("{}: Awake", label);
}
void DemoLifecycle::OnEnable() {
    LogFormat("{}: OnEnable", label);
}
void DemoLifecycle::Start() {
    LogFormat("{}: Start", label);
}
void DemoLifecycle::OnDisable() {
    LogFormat("{}: OnDisable", label);
}
void DemoLifecycle::OnDestroy() {
    LogFormat("{}: OnDestroy", label);
}

void DemoSpinner::Reflect(engine::reflect::TypeBuilder<DemoSpinner>& type) {
    type.Field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
}

void DemoSpinner::Update() {
    // Scaling by the frame's delta keeps the speed independent of the frame rate: 90 degrees per
    // second over a 0.1 s frame turns 9 degrees.
    GetTransform()->Rotate({0.0f, degreesPerSecond * engine::Time::GetDeltaTime(), 0.0f});
}

void DemoTimer::Reflect(engine::reflect::TypeBuilder<DemoTimer>& type) {
    type.Field("seconds", &DemoTimer::seconds);
}

void DemoTimer::Start() {
    // Wait is a coroutine, so the delay suspends it rather than blocking the frame.
    StartSequence(Wait());
}

engine::Sequence DemoTimer::Wait() {
    co_await engine::WaitSeconds{seconds};
    // The count is read after the wait, so a run that ends sooner leaves it unchanged. A stored 4
    // becomes 5, and the log shows 5.
    const int runs = engine::PlayerPrefs::GetInt("demoRuns") + 1;
    engine::PlayerPrefs::SetInt("demoRuns", runs);
    LogFormat("demo: waited {} s, game time {:.2f}, run {}", seconds, engine::Time::GetTime(),
              runs);
}

void RegisterDemoTypes() {
    engine::RegisterComponent<DemoLifecycle>();
    engine::RegisterComponent<DemoSpinner>();
    engine::RegisterComponent<DemoTimer>();
}

} // namespace app
