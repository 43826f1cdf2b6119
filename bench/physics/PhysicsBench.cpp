// One physics step's query set of the parkour code in a city of about 5,000
// boxes: our wrappers, the raw Bullet calls they make (the floor), and
// Bullet's own kinematic character controller walking the same path (a peer).
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using engine::Vector3;
using engine::physics_detail::MakeTranslation;
using engine::physics_detail::ToBt;

constexpr int kBlocks = 70; // 70 x 70 = 4,900 buildings and a floor
constexpr float kSpacing = 8.0f;
constexpr uint32_t kMask = 0x973fffeb;

// Buildings of varied height on a grid, with streets between them.
template <typename AddBox> void BuildCity(AddBox add) {
    // The floor is 70 * 8 * 2 = 1,120 units a side, twice the grid's width. It is 1 thick and
    // centred at y = -0.5, so its top lies at y = 0.
    add(Vector3{0, -0.5f, 0}, Vector3{kBlocks * kSpacing * 2, 1, kBlocks * kSpacing * 2});
    for (int x = 0; x < kBlocks; ++x) {
        for (int z = 0; z < kBlocks; ++z) {
            // The height depends only on the grid indices, so both worlds get the same city. It
            // ranges from 3 to 13: block (1, 1) gives 20 % 11 = 9, so h is 12 and the centre at y
            // = 6 stands the box on the floor.
            const float h = 3.0f + static_cast<float>((x * 7 + z * 13) % 11);
            // Centres run from -280 to 272 on both axes. Boxes 5 wide every 8 units leave streets
            // 3 wide.
            const Vector3 centre{(x - kBlocks / 2) * kSpacing, h * 0.5f,
                                 (z - kBlocks / 2) * kSpacing};
            add(centre, Vector3{5, h, 5});
        }
    }
}

// Runs along a street next to a building wall.
Vector3 PathStart() {
    return {-kSpacing * 0.5f + 2.5f + 1.0f, 0.02f, -100};
}
// A displacement per step, not a speed: with steps of 0.02 s, 0.16 along z is 8 units a second.
// The small negative y keeps pressing the mover toward the floor.
const Vector3 kStepMove{-0.05f, -0.02f, 0.16f};

// The engine's side of the comparison: a scene with the city and the player. The benchmarks share
// one instance, so the capsule's position and the state of the damage colliders carry over from
// one to the next. The runtime is declared before the physics world, so it is constructed first
// and destroyed last.
struct Ours {
    engine::Runtime runtime;
    engine::PhysicsWorld world;
    engine::CharacterCapsule* capsule = nullptr;
    std::vector<engine::GameObject*> damage;

    Ours() {
        engine::RegisterSceneTypes();
        engine::RegisterPhysicsTypes();
        BuildCity([](Vector3 centre, Vector3 size) {
            engine::GameObject* object = engine::GameObject::Create("Block");
            object->GetTransform()->SetPosition(centre);
            object->AddComponent<engine::BoxCollider>()->size = size;
        });
        engine::GameObject* player = engine::GameObject::Create("Player");
        player->SetLayer(22);
        player->GetTransform()->SetPosition(PathStart());
        capsule = player->AddComponent<engine::CharacterCapsule>();
        // The player's damage colliders, ignored by its capsule as the game
        // does; switched on by the benchmark that moves with them.
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* part = engine::GameObject::Create("Damage", player->GetTransform());
            part->SetLayer(23);
            // The 0.7 high boxes are centred at 0.6 and 1.4 above the player's origin, so they
            // cover 0.25 to 0.95 and 1.05 to 1.75 without touching each other.
            part->GetTransform()->SetLocalPosition({0, 0.6f + 0.8f * static_cast<float>(i), 0});
            auto* box = part->AddComponent<engine::BoxCollider>();
            box->size = {0.7f, 0.7f, 0.7f};
            engine::Physics::IgnoreCollision(capsule, box);
            part->SetActive(false);
            damage.push_back(part);
        }
        // Run the level for a while: freshly loaded colliders settle first.
        for (int i = 0; i < 100; ++i) {
            runtime.Tick(0.02);
        }
    }
    void Restart() { capsule->Teleport(PathStart()); }
};

// Built on the first call and kept until the program exits. Benchmarks call it before their timed
// loop, so building the city and the settling ticks are not measured.
Ours& GetOurs() {
    static Ours ours;
    return ours;
}

// A plain Bullet world with the same city for the peer, whose controller
// needs the broadphase's pair cache and a ghost object.
struct Peer {
    // The order of these members matters: the dispatcher takes the configuration, and the world
    // takes pointers to the three objects above it, so they must be constructed before it and
    // outlive it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostCallback;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Bullet's height is the cylinder between the two caps, so this capsule is 1 + 2 * 0.5 = 2
    // units tall. Its origin is its middle, which is why positions for the ghost add 1 to the foot
    // height.
    btCapsuleShape capsuleShape{0.5f, 1.0f};
    btPairCachingGhostObject ghost;
    std::unique_ptr<btKinematicCharacterController> controller;

    Peer() {
        // Must be set before the ghost is added, or the ghost would not be told of the pairs it
        // forms with the boxes around it.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        BuildCity([this](Vector3 centre, Vector3 size) {
            // btBoxShape takes half extents, while BuildCity passes full sizes.
            shapes.push_back(std::make_unique<btBoxShape>(ToBt(size * 0.5f)));
            objects.push_back(std::make_unique<btCollisionObject>());
            objects.back()->setCollisionShape(shapes.back().get());
            objects.back()->setWorldTransform(MakeTranslation(centre));
            world.addCollisionObject(objects.back().get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter);
        });
        // Rebuilds the broadphase tree once all the boxes are in, since inserting them one at a
        // time can leave it poorly balanced.
        broadphase.optimize();
        ghost.setCollisionShape(&capsuleShape);
        ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        ghost.setWorldTransform(MakeTranslation(PathStart() + Vector3{0, 1, 0}));
        world.addCollisionObject(&ghost, btBroadphaseProxy::CharacterFilter,
                                 btBroadphaseProxy::StaticFilter);
        // The controller keeps plain pointers to the ghost and the shape, so both are members
        // declared before it. The 0.3 is the highest step it climbs, and the up axis must agree
        // with the gravity set below.
        controller = std::make_unique<btKinematicCharacterController>(&ghost, &capsuleShape, 0.3f,
                                                                      btVector3(0, 1, 0));
        controller->setGravity(btVector3(0, -9.81f, 0));
    }
    // Members are destroyed in reverse order, so the ghost and the boxes would be gone before the
    // world, whose own destructor still walks its object list.
    ~Peer() {
        // The world still lists the objects; take them out before they go.
        world.removeCollisionObject(&ghost);
        for (auto& object : objects) {
            world.removeCollisionObject(object.get());
        }
    }
    void Restart() { controller->warp(ToBt(PathStart() + Vector3{0, 1, 0})); }
};

Peer& GetPeer() {
    static Peer peer;
    return peer;
}

// The raw calls our wrappers make, with Bullet's stock callbacks.
struct Raw {
    // These shapes match the sizes the engine benchmarks pass: 0.5 for the sphere cast and 1.5 for
    // the overlap.
    btSphereShape sphere{0.5f};
    btCollisionObject overlapObject;
    btSphereShape overlapShape{1.5f};
    // The object keeps a pointer to a shape in this same struct, so a copy of a Raw would still
    // point at the original's shape.
    Raw() { overlapObject.setCollisionShape(&overlapShape); }
};

// Counts contact points rather than objects, so one box can add more than one. Use a new instance
// for each query, as the count is not reset.
struct CountContacts final : btCollisionWorld::ContactResultCallback {
    int count = 0;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        ++count;
        return 0;
    }
};

void RawRay(btCollisionWorld& world, Vector3 from, Vector3 to) {
    btCollisionWorld::ClosestRayResultCallback callback(ToBt(from), ToBt(to));
    world.rayTest(ToBt(from), ToBt(to), callback);
    // The fraction stays 1 on a miss; a hit 0.75 along a ray of 1.5 gives 0.5. Handing it to
    // DoNotOptimize stops the compiler from dropping the query as unused.
    benchmark::DoNotOptimize(callback.m_closestHitFraction);
}

// The two points are the sphere's centre at either end of the sweep, so the volume covered reaches
// one radius beyond each.
void RawSphereCast(btCollisionWorld& world, btSphereShape& shape, Vector3 from, Vector3 to) {
    btCollisionWorld::ClosestConvexResultCallback callback(ToBt(from), ToBt(to));
    world.convexSweepTest(&shape, MakeTranslation(from), MakeTranslation(to), callback);
    benchmark::DoNotOptimize(callback.m_closestHitFraction);
}

// The player's current origin at foot level, from which the queries measure their heights. Calling
// it builds the shared scene if that has not happened yet. Benchmarks that never move the capsule
// read it once, outside the timed loop.
Vector3 Base() {
    return GetOurs().capsule->GetTransform()->GetPosition();
}

void BM_OursRaycast(benchmark::State& state) {
    Ours& ours = GetOurs();
    const Vector3 head = Base() + Vector3{0, 1.6f, 0};
    engine::RaycastHit hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Physics::Raycast(head, {1, 0, 0}, hit, 1.5f, kMask));
    }
    (void)ours;
}

void BM_RawRaycast(benchmark::State& state) {
    btCollisionWorld& world = GetOurs().world.GetCollisionWorld();
    const Vector3 head = Base() + Vector3{0, 1.6f, 0};
    for (auto _ : state) {
        // The same segment as the engine's ray, given as two end points instead of a direction and
        // a length of 1.5. The stock callback applies Bullet's default filter, not kMask.
        RawRay(world, head, head + Vector3{1.5f, 0, 0});
    }
}

void BM_OursSphereCast(benchmark::State& state) {
    GetOurs();
    const Vector3 base = Base();
    engine::RaycastHit hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Physics::SphereCast(base, 0.5f, {0, 1, 0}, hit, 3));
    }
}

void BM_RawSphereCast(benchmark::State& state) {
    btCollisionWorld& world = GetOurs().world.GetCollisionWorld();
    Raw raw;
    const Vector3 base = Base();
    for (auto _ : state) {
        RawSphereCast(world, raw.sphere, base, base + Vector3{0, 3, 0});
    }
}

void BM_OursOverlapSphere(benchmark::State& state) {
    GetOurs();
    const Vector3 centre = Base() + Vector3{0, 1, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Physics::CheckSphere(centre, 1.5f, kMask));
    }
}

void BM_RawOverlapSphere(benchmark::State& state) {
    btCollisionWorld& world = GetOurs().world.GetCollisionWorld();
    Raw raw;
    // contactTest reads the transform from the object itself, which is never added to the world,
    // so placing it once before the loop is enough.
    raw.overlapObject.setWorldTransform(MakeTranslation(Base() + Vector3{0, 1, 0}));
    for (auto _ : state) {
        CountContacts callback;
        world.contactTest(&raw.overlapObject, callback);
        benchmark::DoNotOptimize(callback.count);
    }
}

void BM_OursCapsuleMove(benchmark::State& state) {
    Ours& ours = GetOurs();
    // The library may call this function several times while it looks for a suitable iteration
    // count, so each call starts from the same place.
    ours.Restart();
    int steps = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ours.capsule->Move(kStepMove));
        // Without the restart a long run would leave the city: 1,000 unobstructed moves of 0.16
        // cover 160 units, from z = -100 to 60, well inside the grid. The teleport is kept out of
        // the timing.
        if (++steps == 1000) {
            state.PauseTiming();
            ours.Restart();
            steps = 0;
            state.ResumeTiming();
        }
    }
}

// The same move with the player's damage colliders on: they follow the
// capsule every move, and the capsule ignores them.
void BM_OursCapsuleMoveWithDamageColliders(benchmark::State& state) {
    Ours& ours = GetOurs();
    for (engine::GameObject* part : ours.damage) {
        part->SetActive(true);
    }
    ours.Restart();
    int steps = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ours.capsule->Move(kStepMove));
        if (++steps == 1000) {
            state.PauseTiming();
            ours.Restart();
            steps = 0;
            state.ResumeTiming();
        }
    }
    // The scene is shared, so the colliders must be off again before the next benchmark moves the
    // capsule.
    for (engine::GameObject* part : ours.damage) {
        part->SetActive(false);
    }
}

void BM_RawCapsuleSweep(benchmark::State& state) {
    Ours& ours = GetOurs();
    ours.Restart();
    btCollisionWorld& world = ours.world.GetCollisionWorld();
    btCapsuleShape shape(0.5f, 1.0f);
    // Centre of a capsule 2 units tall whose feet are at the base. It is never advanced, so each
    // iteration repeats the same sweep, unlike the engine's move, which changes position.
    const Vector3 from = Base() + Vector3{0, 1, 0};
    // Bullet's stock callback, told only to skip the capsule's own object.
    struct SkipSelf final : btCollisionWorld::ClosestConvexResultCallback {
        using ClosestConvexResultCallback::ClosestConvexResultCallback;
        const btCollisionObject* self = nullptr;
        // Replaces the base class's group and mask test altogether, so any object but the
        // capsule's own can be hit. Without it the sweep would start inside that object.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != self;
        }
    };
    for (auto _ : state) {
        SkipSelf callback(ToBt(from), ToBt(from + kStepMove));
        callback.self = ours.capsule->GetCollisionObject();
        world.convexSweepTest(&shape, MakeTranslation(from), MakeTranslation(from + kStepMove),
                              callback);
        benchmark::DoNotOptimize(callback.m_closestHitFraction);
    }
}

void BM_PeerControllerStep(benchmark::State& state) {
    Peer& peer = GetPeer();
    peer.Restart();
    // Bullet takes the walk direction as the displacement per step, so kStepMove goes in unscaled.
    // Its y is left out because the controller applies gravity itself.
    peer.controller->setWalkDirection(ToBt(Vector3{kStepMove.x, 0, kStepMove.z}));
    int steps = 0;
    for (auto _ : state) {
        // The two calls make up one step and must stay in this order: preStep resolves overlaps at
        // the current position, then playerStep moves from there.
        peer.controller->preStep(&peer.world);
        peer.controller->playerStep(&peer.world, 0.02f);
        if (++steps == 1000) {
            state.PauseTiming();
            peer.Restart();
            steps = 0;
            state.ResumeTiming();
        }
    }
}

// The whole set of one physics step, ours against raw.
void BM_OursStepQuerySet(benchmark::State& state) {
    Ours& ours = GetOurs();
    ours.Restart();
    int steps = 0;
    engine::RaycastHit hit;
    for (auto _ : state) {
        // Read afresh each time because the Move at the end of the previous iteration changed it.
        // With Move last, all five queries of a step see the same position.
        const Vector3 base = Base();
        const Vector3 head = base + Vector3{0, 1.6f, 0};
        engine::Physics::SphereCast(base, 0.5f, {0, 1, 0}, hit, 3);
        engine::Physics::Raycast(head, {1, 0, 0}, hit, 1.5f, kMask);
        // Looks for a ledge ahead: the ray starts 2 above and 1 in front of the head, 3.6 above
        // the feet, and goes down 3, so it can meet surfaces from 0.6 to 3.6 above them.
        engine::Physics::Raycast(head + Vector3{0, 2, 1}, {0, -1, 0}, hit, 3, kMask);
        engine::Physics::SphereCast(head, 0.5f, {0, 1, 0}, hit, 1.5f);
        engine::Physics::CheckSphere(base + Vector3{0, 1, 0}, 1.5f, kMask);
        ours.capsule->Move(kStepMove);
        if (++steps == 1000) {
            state.PauseTiming();
            ours.Restart();
            steps = 0;
            state.ResumeTiming();
        }
    }
}

// PARKOUR_BENCH_ITERATIONS=N runs every benchmark exactly N times, so a run
// under callgrind counts a known number of calls.
void Fixed(benchmark::internal::Benchmark* bench) {
    const char* text = std::getenv("PARKOUR_BENCH_ITERATIONS");
    // An unset variable, text that is not a number, zero and negative values all leave the library
    // to choose the count itself.
    const long iterations = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    if (iterations > 0) {
        bench->Iterations(iterations);
    }
}

// Benchmarks run in the order registered here by default. The first six do not move the capsule,
// so each engine query and its raw counterpart then start from the same point.
BENCHMARK(BM_OursRaycast)->Apply(Fixed);
BENCHMARK(BM_RawRaycast)->Apply(Fixed);
BENCHMARK(BM_OursSphereCast)->Apply(Fixed);
BENCHMARK(BM_RawSphereCast)->Apply(Fixed);
BENCHMARK(BM_OursOverlapSphere)->Apply(Fixed);
BENCHMARK(BM_RawOverlapSphere)->Apply(Fixed);
BENCHMARK(BM_OursCapsuleMove)->Apply(Fixed);
BENCHMARK(BM_OursCapsuleMoveWithDamageColliders)->Apply(Fixed);
BENCHMARK(BM_RawCapsuleSweep)->Apply(Fixed);
BENCHMARK(BM_PeerControllerStep)->Apply(Fixed);
BENCHMARK(BM_OursStepQuerySet)->Apply(Fixed);

} // namespace

BENCHMARK_MAIN();
