/*
 * Proves that a running physics step does no heap allocation, neither through the counter of
 * AllocationScope nor through Bullet's allocator. A component issues a fixed set of queries and
 * capsule moves per step, in a level with a wall, a step, triggers and a moving platform. The
 * level first runs uncounted so that reused buffers reach their size, then 300 steps are counted.
 * The Bullet hook has to be installed before the world is built and removed after it is gone.
 */
#include "PhysicsFixture.h"

#include "support/AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace physics_test {
namespace {

// Both are thread_local, so allocations made on another thread do not show up in this count.
thread_local bool t_CountBullet = false;
thread_local size_t t_BulletAllocations = 0;

// Forwards to malloc whether or not it counts, so blocks from the setup and from the counted steps
// can all go through CountingFree.
void* CountingAlloc(size_t size) {
    if (t_CountBullet) {
        ++t_BulletAllocations;
    }
    return std::malloc(size);
}

void CountingFree(void* memory) {
    std::free(memory);
}

// Bullet's own allocations go through malloc, not operator new: hook them.
struct BulletAllocationHook {
    BulletAllocationHook() { btAlignedAllocSetCustom(CountingAlloc, CountingFree); }
    // Null pointers make Bullet return to its default functions, so later tests in the process are
    // not counted.
    ~BulletAllocationHook() { btAlignedAllocSetCustom(nullptr, nullptr); }
};

// One physics step of the parkour code's queries and a capsule move.
class QuerySet final : public engine::Component {
    PARKOUR_COMPONENT(QuerySet, engine::Component)

public:
    // Must be set before the first step, because FixedUpdate uses it unconditionally.
    engine::CharacterCapsule* capsule = nullptr;
    int step = 0;

private:
    void FixedUpdate() override {
        ++step;
        const Vector3 base = capsule->GetTransform()->GetPosition();
        const Vector3 head = base + Vector3{0, 1.6f, 0};
        engine::RaycastHit hit;
        // Query results are ignored; these calls are here only for the work they cause.
        engine::Physics::SphereCast(base, 0.5f, Vector3::Up(), hit, 3);
        engine::Physics::Raycast(head, Vector3::Forward(), hit, 1.5f, 0x973fffeb);
        engine::Physics::Raycast(head + Vector3{0, 2, 1}, Vector3::Down(), hit, 3, 0x973fffeb);
        engine::Physics::SphereCast(head, 0.5f, Vector3::Up(), hit, 1.5f);
        engine::Physics::CheckSphere(base + Vector3{0, 1, 0}, 1.5f, 0x973fffeb);
        // The caller supplies the storage, eight slots on the stack, so the overlap query needs no
        // list of its own.
        engine::Collider* found[8];
        engine::Physics::OverlapSphere(base + Vector3{0, 1, 0}, 1.5f, found, 8);
        // The direction flips every 100 steps. At 0.08 a step one leg asks for 8 units sideways,
        // enough to reach the wall face at x = 2 and slide along it, then to cross the platform's
        // side.
        const float side = (step / 100) % 2 == 0 ? 0.08f : -0.08f;
        capsule->Move({side, -0.02f, 0.12f});
        // Alternates 25 steps tall and 25 steps low, so that resizing the shape is covered by the
        // count too.
        capsule->SetHeight(step % 50 < 25 ? 2.0f : 1.2f);
    }
};

TEST(PhysicsAllocations, AStepAllocatesNothingOnceTheLevelRuns) {
    // Declared outside the inner block, so the world dies first and its memory is released while
    // the hook is still active.
    BulletAllocationHook hook;
    {
        PhysicsFixture world;
        engine::RegisterComponent<QuerySet>();
        world.Floor();
        world.Box("Wall", {2.5f, 1.5f, 0}, {1, 3, 400});
        world.Box("Step", {0, 0.15f, 30}, {4, 0.3f, 4});
        // The centres lie 6 apart from z = 5 to z = 119. At 0.12 a step the run covers up to 48
        // units, so it keeps entering and leaving volumes during the counted steps.
        for (int i = 0; i < 20; ++i) {
            world.Trigger("Volume", {0, 1, 5.0f + i * 6.0f}, {3, 2, 2});
        }
        engine::BoxCollider* platform = world.Box("Platform", {-3, 0.5f, 0}, {2, 1, 2});
        platform->GetGameObject()->AddComponent<engine::KinematicBody>();
        engine::CharacterCapsule* capsule = world.Capsule({0, 0.02f, 0});
        auto* queries = capsule->GetGameObject()->AddComponent<QuerySet>();
        queries->capsule = capsule;
        engine::Physics::IgnoreCollision(capsule, platform);
        auto* mover = platform->GetGameObject()->AddComponent<Driver>();
        int t = 0;
        mover->onFixedUpdate = [&] {
            platform->GetTransform()->SetPosition({-3, 0.5f, 0.1f * static_cast<float>(++t)});
        };
        world.Step(100); // warm up: first uses grow the reused buffers

        testing_support::AllocationScope scope;
        t_BulletAllocations = 0;
        // Switched on just before the steps and off right after them, which keeps the test's own
        // checks out of the count.
        t_CountBullet = true;
        world.Step(300);
        t_CountBullet = false;
        EXPECT_EQ(scope.Count(), 0u);
        EXPECT_EQ(t_BulletAllocations, 0u);
        // A level in which nothing moved would allocate nothing either, so the run must also show
        // progress; 400 unhindered steps of 0.12 make 48 units.
        EXPECT_GT(world.World().GetTriggerPairCount() + capsule->GetTransform()->GetPosition().z,
                  30.0f);
    }
}

} // namespace
} // namespace physics_test
