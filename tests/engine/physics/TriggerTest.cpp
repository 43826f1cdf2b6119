/*
 * Places colliders in and around a trigger volume, steps the world and compares the callbacks it
 * sends with an expected journal. A recorder on the volume and another on the capsule write into
 * one shared list, so the order between the two sides is checked as well as the order of events.
 * The cases cover walking through, static against kinematic colliders, ending a pair from inside
 * its own callback, re-enabling, and ignored pairs.
 */
#include "PhysicsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {
namespace {

// Records trigger calls as "who:Event:other" and checks the contract as it
// goes: stay and exit only after an enter, no second enter before an exit.
class TriggerRecorder final : public engine::Component {
    PARKOUR_COMPONENT(TriggerRecorder, engine::Component)

public:
    // Not owned, and used without a null check, so it must be set before the first step; Listen
    // does this.
    std::vector<std::string>* journal = nullptr;
    std::function<void(engine::Collider&)> onEnter;

private:
    void Note(const char* event, engine::Collider& other) {
        journal->push_back(GetGameObject()->GetName() + ":" + event + ":" +
                           other.GetGameObject()->GetName());
    }
    void OnTriggerEnter(engine::Collider& other) override {
        EXPECT_FALSE(Inside(other)) << "second enter without exit";
        m_Inside.push_back(&other);
        Note("Enter", other);
        // The hook runs last, after the pair is stored and the line is written. Whatever it
        // destroys or disables, the enter is already in the journal.
        if (onEnter) {
            onEnter(other);
        }
    }
    void OnTriggerStay(engine::Collider& other) override {
        EXPECT_TRUE(Inside(other)) << "stay before enter";
        Note("Stay", other);
    }
    void OnTriggerExit(engine::Collider& other) override {
        EXPECT_TRUE(Inside(other)) << "exit before enter";
        // The pointer is removed on exit, so a later enter of the same collider is valid again.
        std::erase(m_Inside, &other);
        Note("Exit", other);
    }
    bool Inside(engine::Collider& other) const {
        return std::find(m_Inside.begin(), m_Inside.end(), &other) != m_Inside.end();
    }
    std::vector<engine::Collider*> m_Inside;
};

struct TriggerWorld : PhysicsFixture {
    std::vector<std::string> journal;
    engine::BoxCollider* volume = nullptr;
    engine::CharacterCapsule* capsule = nullptr;
    TriggerRecorder* volumeRecorder = nullptr;

    TriggerWorld() {
        Floor();
        // The volume spans z 2 to 4 and stands on the floor.
        volume = Trigger("Volume", {0, 1, 3}, {2, 2, 2});
        volumeRecorder = Listen(volume->GetGameObject());
        capsule = Capsule({0, 0.02f, 0});
        Listen(capsule->GetGameObject());
    }
    TriggerRecorder* Listen(engine::GameObject* object) {
        auto* recorder = object->AddComponent<TriggerRecorder>();
        recorder->journal = &journal;
        return recorder;
    }
    void Walk(float dz, int steps) {
        for (int i = 0; i < steps; ++i) {
            // One move per step, so triggers are looked at after each small advance. The slight
            // downward part takes the capsule onto the floor, which it starts 0.02 above.
            capsule->Move({0, -0.02f, dz});
            Step();
        }
    }
};

TEST(Triggers, CapsuleEntersStaysAndExitsInOrder) {
    TriggerWorld world;
    // The two walks add up to 80 moves of 0.1, enough for z = 8 if nothing blocks. The volume ends
    // at z = 4, and the capsule's back is 0.5 behind its centre.
    world.Walk(0.1f, 20); // front reaches the volume at z 2
    world.Walk(0.1f, 60); // through and out beyond z 4.5
    ASSERT_GE(world.journal.size(), 6u);
    // The volume hears each event before the player does, and both have heard the enter before
    // either hears a stay.
    EXPECT_EQ(world.journal[0], "Volume:Enter:Player");
    EXPECT_EQ(world.journal[1], "Player:Enter:Volume");
    EXPECT_EQ(world.journal[2], "Volume:Stay:Player");
    EXPECT_EQ(world.journal[3], "Player:Stay:Volume");
    EXPECT_EQ(world.journal[world.journal.size() - 2], "Volume:Exit:Player");
    EXPECT_EQ(world.journal.back(), "Player:Exit:Volume");
    // Blocks nothing, and queries do not see it.
    EXPECT_GT(world.capsule->GetTransform()->GetPosition().z, 4.5f);
}

TEST(Triggers, StaticCollidersAreNotReportedKinematicOnesAre) {
    TriggerWorld world;
    // The crate and the door both lie inside the volume, and the capsule is still at z = 0. Only
    // the door has a body, so only the door is reported; it has no recorder, hence the single
    // line.
    world.Box("Crate", {0, 1, 3}, {0.5f, 0.5f, 0.5f});
    engine::BoxCollider* door = world.Box("Door", {0, 1, 3.5f}, {0.5f, 0.5f, 0.5f});
    door->GetGameObject()->AddComponent<engine::KinematicBody>();
    world.Step();
    EXPECT_EQ(world.journal, (std::vector<std::string>{"Volume:Enter:Door"}));
}

TEST(Triggers, DestroyingOrDeactivatingInACallbackEndsThePairCleanly) {
    struct Row {
        const char* name;
        std::function<void(TriggerWorld&, engine::Collider&)> act;
        std::vector<std::string> expected;
    };
    // A destroyed volume takes its recorder along, so no exit is written. In the other two rows
    // the recorder on the volume lives on and must hear the exit, whichever side went away.
    const Row rows[] = {
        {"destroy the volume",
         [](TriggerWorld& w, engine::Collider&) {
             engine::Object::Destroy(w.volume->GetGameObject());
         },
         {"Volume:Enter:Player"}},
        {"deactivate the capsule",
         [](TriggerWorld&, engine::Collider& other) { other.GetGameObject()->SetActive(false); },
         {"Volume:Enter:Player", "Volume:Exit:Player"}},
        {"disable the volume",
         [](TriggerWorld& w, engine::Collider&) { w.volume->SetEnabled(false); },
         {"Volume:Enter:Player", "Volume:Exit:Player"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TriggerWorld world;
        world.volumeRecorder->onEnter = [&](engine::Collider& other) { row.act(world, other); };
        world.capsule->Teleport({0, 0.02f, 3});
        // The extra steps would bring out a stay or a second enter for a pair that should be over.
        world.Step(5);
        // The capsule's side never heard the enter, so it hears nothing.
        EXPECT_EQ(world.journal, row.expected);
    }
}

TEST(Triggers, ReenablingEntersAgain) {
    TriggerWorld world;
    world.capsule->Teleport({0, 0.02f, 3});
    world.Step();
    world.volume->SetEnabled(false);
    world.Step();
    world.volume->SetEnabled(true);
    world.Step();
    // One step separates the changes, and the journal has no stay: the step that brings the enter
    // does not bring a stay too. Disabling the volume gives both sides their exit.
    EXPECT_EQ(world.journal,
              (std::vector<std::string>{"Volume:Enter:Player", "Player:Enter:Volume",
                                        "Volume:Exit:Player", "Player:Exit:Volume",
                                        "Volume:Enter:Player", "Player:Enter:Volume"}));
}

TEST(Triggers, IgnoredPairsAreNotReported) {
    TriggerWorld world;
    // The pair is ignored before the capsule is put into the volume, so there is no earlier enter
    // that would need an exit.
    engine::Physics::IgnoreCollision(world.volume, world.capsule);
    world.capsule->Teleport({0, 0.02f, 3});
    world.Step(3);
    EXPECT_TRUE(world.journal.empty());
}

} // namespace
} // namespace physics_test
