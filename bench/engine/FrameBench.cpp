/*
 * Measures with Google Benchmark what one Runtime::Tick costs under two loads: ten thousand
 * components that each move their object in Update, and a thousand endless sequences started on
 * one component. Each benchmark builds its own Runtime and scene before the timed loop, and
 * multiplies iterations by the load to report a rate per object or per sequence.
 */
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"

#include <benchmark/benchmark.h>

namespace {

class Mover final : public engine::Component {
    PARKOUR_COMPONENT(Mover, engine::Component)

private:
    void Update() override {
        engine::Transform* t = GetTransform();
        t->SetLocalPosition(t->GetLocalPosition() +
                            engine::Vector3{0.0f, 0.0f, engine::Time::GetDeltaTime()});
    }
};

class Waiter final : public engine::Component {
    PARKOUR_COMPONENT(Waiter, engine::Component)

public:
    static engine::Sequence Loop() {
        for (;;) {
            // 0.05 s is about three ticks of 1/60 s, so each loop is mostly waiting in the
            // measured frames.
            co_await engine::WaitSeconds{0.05f};
            co_await engine::NextFrame{};
        }
    }
};

void FrameOf10000UpdatingObjects(benchmark::State& state) {
    engine::Runtime runtime;
    for (int i = 0; i < 10000; ++i) {
        engine::GameObject::Create("o")->AddComponent<Mover>();
    }
    // One untimed frame keeps first-frame work out of the result.
    runtime.Tick(1.0 / 60);
    for (auto _ : state) {
        runtime.Tick(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(FrameOf10000UpdatingObjects)->Unit(benchmark::kMicrosecond);

void FrameOf1000RunningSequences(benchmark::State& state) {
    engine::Runtime runtime;
    Waiter* owner = engine::GameObject::Create("w")->AddComponent<Waiter>();
    for (int i = 0; i < 1000; ++i) {
        owner->StartSequence(Waiter::Loop());
    }
    for (auto _ : state) {
        runtime.Tick(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(FrameOf1000RunningSequences)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
