// CPU cost per frame of turning a level's renderers into draw batches (no GPU).
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A level of boxes in rows under a few parents (as levels group their
// blocks), with a sprinkling of other shapes and textures.
void BuildLevel(int boxes) {
    engine::RegisterSceneTypes();
    engine::RegisterRenderTypes();
    engine::GameObject* groups[8];
    for (int g = 0; g < 8; ++g) {
        groups[g] = engine::GameObject::Create("Group");
        groups[g]->GetTransform()->SetPosition({static_cast<float>(g) * 50.0f, 0, 0});
    }
    for (int i = 0; i < boxes; ++i) {
        engine::GameObject* o = engine::GameObject::Create("Box", groups[i % 8]->GetTransform());
        o->GetTransform()->SetLocalPosition(
            {static_cast<float>(i % 40), static_cast<float>(i % 7), static_cast<float>(i / 40)});
        o->GetTransform()->SetLocalScale({1, 1.0f + static_cast<float>(i % 5), 1});
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->shape = i % 50 == 0 ? engine::MeshShape::Capsule : engine::MeshShape::Box;
        r->material.color = {0.5f, 0.6f, 0.7f, 1.0f};
        r->material.mainTexture = i % 10 == 0 ? "concrete" : "";
    }
}

// PARKOUR_BENCH_ITERATIONS=N runs every benchmark exactly N times, so a run
// under callgrind counts a known number of calls (bench/render/callgrind.sh).
void Fixed(benchmark::internal::Benchmark* bench) {
    const char* text = std::getenv("PARKOUR_BENCH_ITERATIONS");
    const long iterations = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    if (iterations > 0) {
        bench->Iterations(iterations);
    }
}

// Nothing moves: the list checks every renderer and keeps its batches.
void BM_BuildDrawList(benchmark::State& state) {
    engine::Runtime runtime;
    BuildLevel(static_cast<int>(state.range(0)));
    engine::DrawList list;
    list.Build();
    for (auto _ : state) {
        list.Build();
        benchmark::DoNotOptimize(list.Instances().data());
    }
    state.counters["batches"] = static_cast<double>(list.Batches().size());
    state.counters["instances"] = static_cast<double>(list.Instances().size());
    state.counters["sorts"] = static_cast<double>(list.SortCount());
}
BENCHMARK(BM_BuildDrawList)->Arg(1000)->Arg(5000)->Apply(Fixed)->Unit(benchmark::kMicrosecond);

// Ten boxes move each frame (platforms, pickups): their instances are rewritten.
void BM_BuildDrawListTenMoving(benchmark::State& state) {
    engine::Runtime runtime;
    BuildLevel(static_cast<int>(state.range(0)));
    const auto& renderers = engine::MeshRenderer::Enabled();
    engine::DrawList list;
    list.Build();
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.01f;
        for (size_t i = 0; i < 10; ++i) {
            engine::Transform* moving = renderers[i * 97]->GetTransform();
            moving->SetLocalPosition(moving->GetLocalPosition() + engine::Vector3{0, t, 0});
        }
        list.Build();
        benchmark::DoNotOptimize(list.Instances().data());
    }
}
BENCHMARK(BM_BuildDrawListTenMoving)->Arg(5000)->Apply(Fixed)->Unit(benchmark::kMicrosecond);

// What a change of the drawn set costs: everything sorted again.
void BM_SortDrawList(benchmark::State& state) {
    engine::Runtime runtime;
    BuildLevel(static_cast<int>(state.range(0)));
    engine::GameObject* nobody = engine::GameObject::Create("Nobody");
    engine::DrawList list;
    list.Build();
    bool hide = false;
    for (auto _ : state) {
        hide = !hide;
        list.SetHiddenRoot(hide ? nobody->GetTransform() : nullptr);
        list.Build();
        benchmark::DoNotOptimize(list.Instances().data());
    }
}
BENCHMARK(BM_SortDrawList)->Arg(5000)->Apply(Fixed)->Unit(benchmark::kMicrosecond);

// Culling the city from inside it, looking down the x axis: half of it
// lies behind.
void BM_CullDrawList(benchmark::State& state) {
    engine::Runtime runtime;
    BuildLevel(static_cast<int>(state.range(0)));
    engine::DrawList list;
    list.Build();
    const engine::Matrix4x4 viewProjection =
        engine::Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.1f, 500) *
        engine::Matrix4x4::ViewFromPose({200, 3, 10}, engine::Quaternion::Euler(0, 90, 0));
    for (auto _ : state) {
        list.Cull(viewProjection);
        benchmark::DoNotOptimize(list.Visible().data());
    }
    uint32_t visible = 0;
    for (const engine::DrawRange& r : list.Visible()) {
        visible += r.instanceCount;
    }
    state.counters["visible"] = static_cast<double>(visible);
    state.counters["draws"] = static_cast<double>(list.Visible().size());
}
BENCHMARK(BM_CullDrawList)->Arg(5000)->Apply(Fixed)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
