// CPU cost per frame of turning a level's renderers into draw batches (no GPU).
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <benchmark/benchmark.h>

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
}
BENCHMARK(BM_BuildDrawList)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
