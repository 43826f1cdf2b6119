/*
 * Follows health from a hit through death and back to life. Damage lowers CurrentHealth; at zero
 * or below a death is scheduled after a delay, and Die then plays the sound, spawns objects, ends
 * the movement states, turns off the damage colliders and starts the hub's Dead state. Reset
 * undoes this, and the respawner moves the player back as well. The fixture's player stays
 * inactive until a test calls Wake, so settings and extra components can be put in place first,
 * and time passes only through the runtime's ticks.
 */
#include "PlayerFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "framework/DamageHandler.h"
#include "framework/FirstPersonCamera.h"
#include "framework/PlayerEventHub.h"
#include "framework/Respawner.h"
#include "framework/Scheduler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector3;
using framework::DamageHandler;
using framework::DamageInfo;
using framework::PlayerEventHub;

// Notes every pass through the overridable entries, as the game's receiver
// extends them.
class JournalDamage final : public DamageHandler {
    PARKOUR_COMPONENT(JournalDamage, DamageHandler)

public:
    std::vector<std::string> journal;
    using DamageHandler::Damage;
    // This override would hide the base's other overloads, including the plain amount the tests
    // pass; the using declaration above brings them back. That overload must end up here, which
    // the journal checks.
    void Damage(const DamageInfo& info) override {
        journal.push_back("record " + std::to_string(static_cast<int>(info.damage * 100)));
        DamageHandler::Damage(info);
    }
    void Die() override {
        journal.push_back("die");
        DamageHandler::Die();
    }
    void Reset() override {
        journal.push_back("reset");
        DamageHandler::Reset();
    }
};

class DamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Death delays and impact pitch are random, so a fixed seed makes every run draw the same
        // values.
        engine::Random::InitState(7);
        engine::AudioClip::Register("death", 1.0f);
        engine::AudioClip::Register("land_a", 0.3f);
        player = GameObject::Create("Player");
        player->SetActive(false); // wake once everything is in place, as a loaded player does
        hub = player->AddComponent<PlayerEventHub>();
        damage = player->AddComponent<JournalDamage>();
        audio = player->AddComponent<engine::AudioSource>();
        hitBox = AddCollider("HitBox", player, DamageHandler::kDamageColliderLayer);
        GameObject* arm = GameObject::Create("Arm", player->GetTransform());
        // An inactive branch, so that its collider is found only by a search that includes
        // inactive children.
        arm->SetActive(false);
        armBox = AddCollider("ArmBox", arm, DamageHandler::kDamageColliderLayer);
        feet = AddCollider("Feet", player, 0);
    }
    void Wake() { player->SetActive(true); }
    engine::BoxCollider* AddCollider(const char* name, GameObject* parent, int layer) {
        GameObject* object = GameObject::Create(name, parent->GetTransform());
        object->SetLayer(layer);
        return object->AddComponent<engine::BoxCollider>();
    }
    void Seconds(double s) {
        // Rounds to the nearest whole frame. Plain truncation could lose a frame when the product
        // falls just short, for example 2.9999 for 0.05 seconds.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            runtime.Tick(1.0 / 60);
        }
    }

    // Members are built in this order and destroyed in reverse, so the physics world and the
    // scheduler live within the runtime's lifetime.
    engine::Runtime runtime;
    engine::PhysicsWorld physics;
    framework::Scheduler scheduler;
    GameObject* player = nullptr;
    PlayerEventHub* hub = nullptr;
    JournalDamage* damage = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::BoxCollider* hitBox = nullptr;
    engine::BoxCollider* armBox = nullptr;
    engine::BoxCollider* feet = nullptr;
};

// Health is capped at the maximum but not at zero: a hit of 5 on 2 leaves -3. Once there, neither
// the further hit of 1 nor the healing of 20 moves it, and only one death follows.
TEST_F(DamageTest, AmountsChangeHealthWithinMaximumAndLethalHitsDie) {
    struct Case {
        const char* name;
        float max;
        float start;
        std::vector<float> hits;
        float health;
        bool dies;
    } cases[] = {
        {"one hit", 10, 10, {3}, 7, false},
        {"hits add up", 10, 10, {3, 4}, 3, false},
        {"healing stops at the maximum", 10, 8, {-5}, 10, false},
        {"exactly zero dies", 10, 10, {4, 6}, 0, true},
        {"overkill dies once", 10, 2, {5}, -3, true},
        {"dead takes no more", 10, 2, {5, 1, -20}, -3, true},
        {"zero damage changes nothing", 10, 5, {0}, 5, false},
    };
    Wake();
    for (const Case& c : cases) {
        damage->MaxHealth = c.max;
        damage->CurrentHealth = c.start;
        // Cleared after the previous row's Reset, which writes an entry of its own.
        damage->journal.clear();
        for (float hit : c.hits) {
            damage->Damage(hit);
        }
        EXPECT_FLOAT_EQ(damage->CurrentHealth, c.health) << c.name;
        Seconds(0.05); // default death delay 0: the scheduler's next run
        EXPECT_EQ(hub->Dead.Active(), c.dies) << c.name;
        // Every amount went through the record entry; a death through Die.
        size_t records = 0;
        size_t deaths = 0;
        for (const std::string& line : damage->journal) {
            records += line.rfind("record", 0) == 0 ? 1 : 0;
            deaths += line == "die" ? 1 : 0;
        }
        // Hits on a dead player are counted too: they pass through the overridable entry and are
        // turned away behind it.
        EXPECT_EQ(records, c.hits.size()) << c.name;
        EXPECT_EQ(deaths, c.dies ? 1u : 0u) << c.name;
        // Ends the death state, so the next row starts alive.
        damage->Reset();
    }
}

TEST_F(DamageTest, DeathComesAfterARandomDelayWithinTheRange) {
    Wake();
    struct Case {
        float min, max;
    } cases[] = {{0.5f, 1.0f}, {2.0f, 2.0f}, {0.2f, 0.4f}};
    for (const Case& c : cases) {
        damage->MinDeathDelay = c.min;
        damage->MaxDeathDelay = c.max;
        damage->Reset();
        damage->Damage(5.0f);
        double waited = 0.0;
        // The five-second cap turns a death that never comes into a failed check instead of an
        // endless loop.
        while (!hub->Dead.Active() && waited < 5.0) {
            runtime.Tick(1.0 / 60);
            waited += 1.0 / 60;
        }
        // The small allowance covers rounding in the summed ticks; the two extra frames below
        // cover a delay that runs out between ticks.
        EXPECT_GE(waited, c.min - 1e-6) << c.min;
        EXPECT_LE(waited, c.max + 2.0 / 60) << c.max;
    }
    // Reset during the delay: no death follows.
    damage->Reset();
    damage->MinDeathDelay = damage->MaxDeathDelay = 0.5f;
    damage->Damage(5.0f);
    // Half of the 0.5 second delay has passed, so the death is pending when Reset is called. The
    // full second afterwards would expose one that was not cancelled.
    Seconds(0.25);
    damage->Reset();
    Seconds(1.0);
    EXPECT_FALSE(hub->Dead.Active());
    EXPECT_FLOAT_EQ(damage->CurrentHealth, damage->MaxHealth);
}

TEST_F(DamageTest, DisabledOrInactiveHandlerIgnoresDamageAndDeath) {
    Wake();
    damage->MaxHealth = damage->CurrentHealth = 10;
    damage->DeathSound = "death";
    for (int way = 0; way < 2; ++way) {
        if (way == 0) {
            damage->SetEnabled(false);
        } else {
            player->SetActive(false);
        }
        // Twice the health, so it would be lethal if it got through. Die is then called directly
        // because it has to refuse on its own account.
        damage->Damage(20.0f);
        damage->Die();
        EXPECT_FLOAT_EQ(damage->CurrentHealth, 10.0f) << way;
        EXPECT_FALSE(hub->Dead.Active()) << way;
        EXPECT_EQ(audio->OneShotCount(), 0) << way;
        EXPECT_TRUE(hitBox->IsEnabled()) << way;
        // Undoes whichever of the two switches this round used; the other call finds its switch
        // already on.
        damage->SetEnabled(true);
        player->SetActive(true);
    }
}

TEST_F(DamageTest, DeathPlaysItsSoundSpawnsObjectsAndStopsTheBody) {
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path root =
        fs::temp_directory_path() / ("parkour-damage-" + std::to_string(getpid()));
    fs::create_directories(root / "templates");
    std::ofstream(root / "templates" / "dust.json") << R"({"name": "Dust", "tag": "Respawn"})";
    const std::string oldRoot = engine::ContentPaths::Root();
    engine::ContentPaths::SetRoot(root.string());

    damage->DeathSound = "death";
    damage->DeathSpawnObjects = {"dust", "dust"};
    Wake();
    player->GetTransform()->SetPosition({3, 4, 5});
    hub->Run.Start();
    hub->Crouch.Start();
    hub->Jump.Start();
    int stops = 0;
    framework::HubGroup group = hub->Register();
    // Receives the hub's Stop message for as long as the group lives, which is to the end of this
    // test.
    group.OnMessage(hub->Stop, [&] { ++stops; });
    damage->Die();
    // The content root is shared by the whole process. It is put back right after the spawning,
    // before an ASSERT below can leave the test early.
    engine::ContentPaths::SetRoot(oldRoot);

    EXPECT_EQ(audio->OneShotCount(), 1);
    EXPECT_EQ(audio->LastOneShot(), "death");
    std::vector<GameObject*> dust;
    GameObject::FindGameObjectsWithTag("Respawn", dust);
    ASSERT_EQ(dust.size(), 2u);
    EXPECT_EQ(dust[0]->GetTransform()->GetPosition(), (Vector3{3, 4, 5}));
    EXPECT_TRUE(hub->Dead.Active());
    EXPECT_FALSE(hub->Run.Active());
    EXPECT_FALSE(hub->Crouch.Active());
    EXPECT_FALSE(hub->Jump.Active());
    EXPECT_EQ(stops, 1);
    // Damage colliders (layer 23, inactive children too) are off; others stay.
    EXPECT_FALSE(hitBox->IsEnabled());
    EXPECT_FALSE(armBox->IsEnabled());
    EXPECT_TRUE(feet->IsEnabled());

    damage->Reset();
    EXPECT_FALSE(hub->Dead.Active());
    EXPECT_TRUE(hitBox->IsEnabled());
    EXPECT_TRUE(armBox->IsEnabled());
    // With an error code remove_all reports trouble instead of throwing, so a failed clean-up
    // cannot fail the test.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

TEST_F(DamageTest, DamageCollidersAreCollectedOnce) {
    Wake();
    const auto& first = damage->DamageColliders();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], hitBox);
    EXPECT_EQ(first[1], armBox);
    // The list is kept after the first call, so a collider added later is not in it and will not
    // be switched by death or Reset.
    AddCollider("Later", player, DamageHandler::kDamageColliderLayer);
    EXPECT_EQ(damage->DamageColliders().size(), 2u);
}

TEST_F(DamageTest, FallImpactsAboveTheThresholdHurt) {
    struct Case {
        const char* name;
        bool allow;
        bool alwaysKills;
        float impact;
        float health; // from 10, threshold 0.3
        bool sound;
    } cases[] = {
        {"below", true, false, 0.2f, 10, false},
        {"at the threshold", true, false, 0.3f, 10, false},
        {"above", true, false, 0.4f, 6, true},
        {"not allowed", false, false, 0.9f, 10, false},
        {"threshold kills", true, true, 0.35f, 0, true},
        {"lethal", true, false, 1.5f, -5, true},
    };
    damage->FallImpactSounds = {"land_a"};
    damage->FallImpactPitch = {1.2f, 1.4f};
    damage->FallImpactThreshold = 0.3f;
    Wake();
    for (const Case& c : cases) {
        damage->MaxHealth = 10;
        damage->Reset();
        damage->AllowFallDamage = c.allow;
        damage->DeathOnFallImpactThreshold = c.alwaysKills;
        const int shots = audio->OneShotCount();
        // Has to come after Reset, which is journaled. One entry is then expected even for lethal
        // rows, because without a tick the scheduled death has not run yet.
        damage->journal.clear();
        hub->FallImpact.Send(c.impact);
        EXPECT_NEAR(damage->CurrentHealth, c.health, 1e-5f) << c.name;
        EXPECT_EQ(audio->OneShotCount() - shots, c.sound ? 1 : 0) << c.name;
        if (c.sound) {
            EXPECT_EQ(audio->LastOneShot(), "land_a") << c.name;
            EXPECT_GE(audio->pitch, 1.2f) << c.name;
            EXPECT_LE(audio->pitch, 1.4f) << c.name;
            // The amount entry was used, so the game's shakes run too.
            EXPECT_EQ(damage->journal.size(), 1u) << c.name;
        }
    }
    // The dead take no fall damage.
    damage->Reset();
    // Set on the hub directly, so the player is dead with full health and any fall damage would
    // show.
    hub->Dead.Start();
    hub->FallImpact.Send(0.9f);
    EXPECT_FLOAT_EQ(damage->CurrentHealth, 10.0f);
    // Disabled: no longer registered with the hub.
    hub->Dead.Stop();
    damage->SetEnabled(false);
    hub->FallImpact.Send(0.9f);
    damage->SetEnabled(true);
    EXPECT_FLOAT_EQ(damage->CurrentHealth, 10.0f);
}

TEST_F(DamageTest, RespawnerBringsThePlayerBackToItsSpawnPoint) {
    GameObject* eye = GameObject::Create("Eye", player->GetTransform());
    auto* camera = eye->AddComponent<framework::FirstPersonCamera>();
    auto* respawner = player->AddComponent<framework::Respawner>();
    // Set before Wake, so this is the place the respawner remembers as the start.
    player->GetTransform()->SetPosition({1, 0, 1});
    Wake();
    GameObject* spawn = GameObject::Create("Spawn");
    spawn->GetTransform()->SetPosition({10, 2, -4});
    spawn->GetTransform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));

    // Without a spawn point: where the player started.
    player->GetTransform()->SetPosition({50, 0, 0});
    damage->Damage(5.0f);
    Seconds(0.1);
    ASSERT_TRUE(hub->Dead.Active());
    respawner->Respawn();
    EXPECT_EQ(player->GetTransform()->GetPosition(), (Vector3{1, 0, 1}));
    EXPECT_FALSE(hub->Dead.Active());
    EXPECT_FLOAT_EQ(damage->CurrentHealth, damage->MaxHealth);

    // With a spawn point and a respawn time: by itself, facing its way.
    respawner->SpawnPoint = spawn->GetTransform();
    respawner->RespawnTime = 1.0f;
    // Death comes at the next scheduler run and the respawn a second later, so the player is still
    // dead after 0.5 seconds and alive after 1.5.
    damage->Damage(5.0f);
    Seconds(0.5);
    EXPECT_TRUE(hub->Dead.Active());
    Seconds(1.0);
    EXPECT_FALSE(hub->Dead.Active());
    EXPECT_LT((player->GetTransform()->GetPosition() - Vector3{10, 2, -4}).Magnitude(), 1e-4f);
    // The spawn point's yaw has to reach the camera too, since free look turns the player to where
    // the camera looks.
    EXPECT_NEAR(camera->GetRotation().y, 90.0f, 1e-3f);
    EXPECT_NEAR(camera->GetRotation().x, 0.0f, 1e-3f);
}

} // namespace

namespace framework_test {
namespace {

TEST_F(PlayerFixture, RespawnedPlayerStandsStillAtTheStartThroughTheMotor) {
    Frames(30);
    const engine::Vector3 start = player->GetTransform()->GetPosition();
    auto* damage = player->GetComponent<framework::DamageHandler>();
    auto* respawner = player->GetComponent<framework::Respawner>();
    ASSERT_NE(damage, nullptr);
    ASSERT_NE(respawner, nullptr);
    device.axes["Vertical"] = 1;
    device.buttons["Run"] = true;
    Frames(60);
    // Makes sure the player really ran off; otherwise standing at the start later would prove
    // nothing.
    ASSERT_GT((player->GetTransform()->GetPosition() - start).Magnitude(), 3.0f);
    damage->Damage(damage->MaxHealth);
    Frames(1);
    ASSERT_TRUE(hub->Dead.Active());
    device.axes["Vertical"] = 0; // let go while dead (the move vector follows next frame)
    device.buttons["Run"] = false;
    Frames(2);
    respawner->Respawn();
    Frames(1);
    EXPECT_FALSE(hub->Dead.Active());
    EXPECT_LT((player->GetTransform()->GetPosition() - start).Magnitude(), 0.05f);
    // The player died running, so speed left in the motor would carry it off the start point.
    EXPECT_LT(HorizontalSpeed(), 0.5f);
    // A second look after more frames catches a motor that drifts or pulls the player back to an
    // old position only later.
    Frames(30);
    EXPECT_LT((player->GetTransform()->GetPosition() - start).Magnitude(), 0.05f);
    EXPECT_TRUE(motor->Grounded());
}

} // namespace
} // namespace framework_test
