/*
 * Runs the character capsule through a table of small scenes: walls, corners, steps, ramps and
 * waves. A row supplies functions that build the scene, give the motion of step i and check the
 * outcome. Drive builds a fresh world per row, alternates capsule moves with world steps and
 * records position and grounding right after each move, and the row's check then judges the whole
 * record. Resting positions follow from the radius of 0.5 and the small skin gap that the capsule
 * keeps from surfaces.
 */
#include "PhysicsFixture.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace physics_test {
namespace {

using engine::CharacterCapsule;
using engine::CollisionFlags;

// Upper bound of the gap in the checks; they add a millimetre for rounding.
constexpr float kSkin = 0.02f;
// A constant push, not an accelerating fall: it keeps the capsule pressed to the ground.
constexpr float kGravityStep = -0.02f; // per step, as the motor would push down

// What a run of moves went through, for the checks of each row.
struct MoveRun {
    // One entry per move in both lists, so the same index refers to the same step.
    std::vector<Vector3> positions;
    std::vector<bool> grounded;
    int maxContacts = 0;
    const CharacterCapsule* capsule = nullptr;

    // Needs at least one recorded move.
    Vector3 Last() const { return positions.back(); }
    // Largest distance between any two positions in the last n steps.
    float Spread(size_t n) const {
        // n must not exceed the number of positions, since the unsigned subtraction below would
        // wrap around. Comparing all pairs and not just the first and last position also catches a
        // capsule that swings back and forth and happens to end where it began.
        float spread = 0;
        for (size_t i = positions.size() - n; i < positions.size(); ++i) {
            for (size_t j = i + 1; j < positions.size(); ++j) {
                spread = std::max(spread, Vector3::Distance(positions[i], positions[j]));
            }
        }
        return spread;
    }
};

// One row of the table; the functions are called in the order build, motion for each step, check.
struct MoveCase {
    std::string name;
    std::function<void(PhysicsFixture&)> build;
    Vector3 start;
    // Motion for step i.
    std::function<Vector3(int)> motion;
    int steps;
    std::function<void(const MoveRun&)> check;
};

MoveRun Drive(const MoveCase& row) {
    PhysicsFixture world;
    row.build(world);
    CharacterCapsule* capsule = world.Capsule(row.start);
    // One step with the scene and the capsule in place comes before the first recorded move.
    world.Step();
    MoveRun run;
    run.capsule = capsule;
    for (int i = 0; i < row.steps; ++i) {
        capsule->Move(row.motion(i));
        // Read before the world steps again, so the record shows the result of the move itself.
        run.positions.push_back(capsule->GetTransform()->GetPosition());
        run.grounded.push_back(capsule->IsGrounded());
        run.maxContacts = std::max(run.maxContacts, capsule->GetContactCount());
        world.Step();
    }
    return run;
}

// Two walls meeting at the origin's +z side with the given inner angle,
// symmetric about the z axis; the capsule walks straight into the corner.
void Corner(PhysicsFixture& world, float angle) {
    world.Floor();
    // For 90 degrees and the right side, yaw is 135, along is (0.707, 0, -0.707) and outward is
    // (0.707, 0, 0.707), pointing away from the walkable space.
    const float half = angle * 0.5f;
    for (int side : {-1, 1}) {
        // Each wall runs from the apex at (0, 0, 6) back towards -z.
        const float yaw = side * (180.0f - half);
        const float rad = yaw * engine::Mathf::Deg2Rad;
        const Vector3 along{std::sin(rad), 0, std::cos(rad)};
        const Vector3 outward = Vector3{along.z, 0, -along.x} * static_cast<float>(-side);
        // Half the length of 8 along the wall and half the thickness of 1 outward from the apex,
        // so the inner face, not the middle of the box, passes through the apex.
        const Vector3 centre = Vector3{0, 1.5f, 6} + along * 4.0f + outward * 0.5f;
        world.Box(side < 0 ? "Left" : "Right", centre, {1, 3, 8}, {0, yaw, 0});
    }
}

// Signed clearance of a vertical capsule of radius 0.5 from the plane of a
// wall: distance from its axis to the plane minus the radius.
float Clearance(Vector3 base, Vector3 pointOnPlane, Vector3 normal) {
    // The height is dropped because the walls are vertical. The normal must have unit length and
    // point to the capsule's side; a negative result means that the capsule is inside the wall.
    return Vector3::Dot(Vector3{base.x, 0, base.z} - Vector3{pointOnPlane.x, 0, pointOnPlane.z},
                        normal) -
           0.5f;
}

void CheckCorner(const MoveRun& run, float angle) {
    // 150 moves of 0.12 ask for 18 units where about 5 are free, so the last 40 must be at rest.
    // Two walls pushing in turn would show up here as a swing.
    EXPECT_LT(run.Spread(40), 1e-3f) << "jitters in the corner";
    const float half = angle * 0.5f * engine::Mathf::Deg2Rad;
    for (int side : {-1, 1}) {
        // Points from the wall into the corner, the reverse of outward in Corner. For 90 degrees
        // the axis may rest between z = 5.265 and 5.293, one skin away and touching.
        const Vector3 normal{-side * std::cos(half), 0, -std::sin(half)};
        const float clearance = Clearance(run.Last(), {0, 0, 6}, normal);
        EXPECT_GE(clearance, -1e-3f) << "inside the wall";
        EXPECT_LE(clearance, kSkin + 1e-3f) << "short of the wall";
    }
}

// A height field of gentle waves, about 40 x 40 units.
void Waves(PhysicsFixture&) {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    constexpr int kCells = 80;
    constexpr float kCell = 0.5f;
    // Runs up to and including kCells: 80 cells need 81 vertices per side, reaching from -20 to
    // 20.
    for (int z = 0; z <= kCells; ++z) {
        for (int x = 0; x <= kCells; ++x) {
            const float px = (x - kCells / 2) * kCell;
            const float pz = (z - kCells / 2) * kCell;
            // The sine is 0 at x = 0, so the capsule's path stays at height 0 while the ground
            // beside it tilts left and right, with a slope of up to 0.4 * 0.6 = 0.24.
            vertices.push_back({px, 0.4f * std::sin(px * 0.6f) * std::cos(pz * 0.4f), pz});
        }
    }
    for (int z = 0; z < kCells; ++z) {
        for (int x = 0; x < kCells; ++x) {
            // b is the vertex one row further in z. The first cell gives the triangles 0, 81, 82
            // and 0, 82, 1; both are wound so that the cross product of their edges points up.
            const int a = z * (kCells + 1) + x;
            const int b = a + kCells + 1;
            indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    auto* mesh = engine::GameObject::Create("Waves")->AddComponent<engine::MeshCollider>();
    mesh->SetMesh(std::move(vertices), std::move(indices));
}

const MoveCase kCases[] = {
    {"sliding along a wall keeps the tangential speed",
     [](PhysicsFixture& w) {
         w.Floor();
         w.Box("Wall", {0, 1.5f, 1.5f}, {100, 3, 1});
     },
     {0, 0, 0},
     [](int) {
         return Vector3{0.1f, kGravityStep, 0.05f};
     },
     120,
     [](const MoveRun& run) {
         // The wall is reached after about 10 steps, so both samples lie in the slide. Fifty steps
         // of 0.1 must give the full 5 units, with nothing lost to the push of 0.05 into the wall.
         const Vector3 a = run.positions[60];
         const Vector3 b = run.positions[110];
         EXPECT_NEAR(b.x - a.x, 5.0f, 0.01f);
         // The near face is at z = 1, and 0.5 is the capsule's radius.
         const float gap = 1.0f - (b.z + 0.5f);
         EXPECT_GE(gap, 0.0f);
         EXPECT_LE(gap, kSkin + 1e-3f);
         EXPECT_TRUE(run.grounded.back());
     }},
    {"pushing into a wall stops one skin short",
     [](PhysicsFixture& w) {
         w.Floor();
         w.Box("Wall", {0, 1.5f, 3}, {10, 3, 1});
     },
     {0, 0, 0},
     [](int) {
         return Vector3{0, kGravityStep, 0.15f};
     },
     40,
     [](const MoveRun& run) {
         const float gap = 2.5f - (run.Last().z + 0.5f);
         EXPECT_GE(gap, 0.0f);
         EXPECT_LE(gap, kSkin + 1e-3f);
         // The 2 units to the wall take about 14 moves, so the last 20 only push and must not
         // shift the capsule.
         EXPECT_LT(run.Spread(20), 1e-4f);
     }},
    {"one unit per step does not tunnel through a thin wall",
     [](PhysicsFixture& w) {
         w.Floor();
         w.Box("Sheet", {0, 1.5f, 3}, {10, 3, 0.05f});
     },
     {0, 0, 0},
     [](int) {
         // One move is twenty times as long as the sheet is thick, so a test of the end position
         // alone could miss it.
         return Vector3{0, kGravityStep, 1.0f};
     },
     10,
     [](const MoveRun& run) { EXPECT_LT(run.Last().z, 3.0f - 0.5f); }},
    {"corner of 60 degrees",
     [](PhysicsFixture& w) { Corner(w, 60); },
     {0, 0, 0},
     [](int) {
         return Vector3{0, kGravityStep, 0.12f};
     },
     150,
     [](const MoveRun& run) { CheckCorner(run, 60); }},
    {"corner of 90 degrees",
     [](PhysicsFixture& w) { Corner(w, 90); },
     {0, 0, 0},
     [](int) {
         return Vector3{0, kGravityStep, 0.12f};
     },
     150,
     [](const MoveRun& run) { CheckCorner(run, 90); }},
    {"corner of 120 degrees",
     [](PhysicsFixture& w) { Corner(w, 120); },
     {0, 0, 0},
     [](int) {
         return Vector3{0, kGravityStep, 0.12f};
     },
     150,
     [](const MoveRun& run) { CheckCorner(run, 120); }},
    {"a step of 0.3 is climbed",
     [](PhysicsFixture& w) {
         w.Floor();
         w.Box("Step", {0, 0.15f, 5}, {4, 0.3f, 4});
     },
     {0, 0, 0},
     [](int) {
         return Vector3{0, kGravityStep, 0.1f};
     },
     60,
     [](const MoveRun& run) {
         // The box begins at z = 3, so by the end the capsule must stand on its top, at most a
         // skin above it.
         EXPECT_GE(run.Last().y, 0.3f - 1e-3f);
         EXPECT_LE(run.Last().y, 0.3f + kSkin + 1e-3f);
         EXPECT_GT(run.Last().z, 4.0f);
         // Climbing counts as walking: the capsule may not be airborne even on the steps where it
         // is lifted over the edge.
         for (bool grounded : run.grounded) {
             EXPECT_TRUE(grounded);
         }
     }},
    {"a wall of 0.6 is not",
     [](PhysicsFixture& w) {
         w.Floor();
         w.Box("Ledge", {0, 0.3f, 5}, {4, 0.6f, 4});
     },
     {0, 0, 0},
     [](int) {
         return Vector3{0, kGravityStep, 0.1f};
     },
     60,
     [](const MoveRun& run) {
         // It may not creep up the face either; it stops at 3 - 0.5 - 0.02 = 2.48.
         EXPECT_LT(run.Last().y, 0.05f);
         EXPECT_NEAR(run.Last().z, 3.0f - 0.5f - kSkin, 2e-3f);
     }},
    {"a 45 degree ramp is walked up",
     [](PhysicsFixture& w) {
         w.Floor();
         // Face rises along +z from z = 2.
         w.Box("Ramp", {0, 0, 2 + 5 * 0.7071f}, {4, 10, 0.0f + 10.0f}, {-45, 0, 0});
     },
     {0, 0, 0},
     [](int) {
         return Vector3{0, kGravityStep, 0.1f};
     },
     80,
     [](const MoveRun& run) {
         EXPECT_GT(run.Last().y, 1.5f);
         EXPECT_TRUE(run.grounded.back());
     }},
    {"a 55 degree ramp stops the capsule",
     [](PhysicsFixture& w) {
         w.Floor();
         w.Box("Ramp", {0, 0, 2 + 5 * 0.8192f}, {4, 10, 10}, {-55, 0, 0});
     },
     {0, 0, 0},
     [](int) {
         return Vector3{0, kGravityStep, 0.1f};
     },
     80,
     [](const MoveRun& run) {
         EXPECT_LT(run.Last().y, 0.35f);
         EXPECT_LT(run.Spread(20), 2e-3f);
     }},
    {"grounded on every step over waves",
     Waves,
     {0, 0.02f, -15},
     [](int) {
         return Vector3{0, kGravityStep, 0.1f};
     },
     300,
     [](const MoveRun& run) {
         // 300 moves of 0.1 lead from z = -15 to 15, so at most 1 unit may be lost on the waves.
         EXPECT_GT(run.Last().z, 14.0f);
         int airborne = 0;
         // Starts at the second move, so the first contact with the ground is not judged.
         for (size_t i = 1; i < run.grounded.size(); ++i) {
             airborne += run.grounded[i] ? 0 : 1;
         }
         EXPECT_EQ(airborne, 0);
     }},
};

class CapsuleMoveTable : public testing::TestWithParam<MoveCase> {};

TEST_P(CapsuleMoveTable, BehavesAsAPlayerExpects) {
    const MoveCase& row = GetParam();
    const MoveRun run = Drive(row);
    row.check(run);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, while the row names contain spaces and dots, hence the name generator.
INSTANTIATE_TEST_SUITE_P(Physics, CapsuleMoveTable, testing::ValuesIn(kCases),
                         testing_support::CaseName<MoveCase>);

} // namespace
} // namespace physics_test
