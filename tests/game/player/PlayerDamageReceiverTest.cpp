/*
 * Drives a PlayerDamageReceiver on a hand-built player and checks what hits, death and a reset do
 * to the camera shake, HUD flashes, health, screens, input and time scale. The fixture listens on
 * the player's event hub, so head impacts and damage flashes land in two vectors that the tests
 * compare in order. Tests call Damage, Die or Reset directly and run frames only where the effect
 * needs time. Where the random sign of a shake matters, the generator is seeded just before the
 * hit.
 */
#include "game/player/PlayerDamageReceiver.h"
#include "app/run/TypeRegistration.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "framework/FirstPersonCamera.h"
#include "framework/GlobalPause.h"
#include "framework/PlayerEventHub.h"
#include "framework/PlayerInput.h"
#include "framework/Scheduler.h"
#include "game/level/UIController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace player_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// A player with hub, input, camera and the damage receiver; the HUD and the
// death screen beside it. Records the hub's head impacts and HUD flashes.
class DamageReceiverTest : public ::testing::Test {
protected:
    // The receiver is added after the hub, input, audio source, camera and hitbox it works with,
    // and its fields are filled before the first frame runs.
    DamageReceiverTest() {
        app::RegisterAllTypes();
        engine::PlayerPrefs::Use(store.get());
        player = GameObject::Create("Player");
        player->SetTag("Player");
        capsule = player->AddComponent<engine::CharacterCapsule>();
        hub = player->AddComponent<framework::PlayerEventHub>();
        input = player->AddComponent<framework::PlayerInput>();
        player->AddComponent<engine::AudioSource>();
        GameObject* view = GameObject::Create("FPCamera", player->GetTransform());
        view->GetTransform()->SetLocalPosition({0, 1.75f, 0});
        view->AddComponent<framework::FirstPersonCamera>();
        damageCollider = GameObject::Create("Hitbox", player->GetTransform());
        // This layer marks the child as a damage collider. The crouch test relies on its collision
        // with the capsule being ignored by the time this constructor ends.
        damageCollider->SetLayer(framework::DamageHandler::kDamageColliderLayer);
        hitbox = damageCollider->AddComponent<engine::BoxCollider>();
        ui = GameObject::Create("UI");
        dieScreen = GameObject::Create("DieScreen");
        dieScreen->SetActive(false);
        GameObject::Create("HUD")->AddComponent<game::UIController>();

        receiver = player->AddComponent<game::PlayerDamageReceiver>();
        receiver->MaxHealth = 100;
        receiver->CurrentHealth = 100;
        engine::AudioClip::Register("death", 0.5f);
        receiver->DeathSound = "death";
        receiver->UI = ui;
        receiver->DieScreen = dieScreen;
        listener = hub->Register();
        // A null DamageInfo is recorded as -1, a damage no hit here uses, so the flash sent by
        // Reset can be told from the flash of a hit.
        listener.OnMessage<float>(hub->HeadImpact, [this](float v) { impacts.push_back(v); })
            .OnMessage<const framework::DamageInfo*>(
                hub->HUDDamageFlash,
                [this](const framework::DamageInfo* d) { flashes.push_back(d ? d->damage : -1); });
        runtime.Tick(1.0 / 60);
    }
    // The pause flag and the preference store are global. The store is detached here because the
    // member that owns it is destroyed right after this body.
    ~DamageReceiverTest() override {
        framework::GlobalPause::Set(false);
        engine::PlayerPrefs::Use(nullptr);
    }

    // The signs the next two draws of the generator will give.
    static std::vector<float> NextSigns(uint32_t seed, int count) {
        engine::Random::InitState(seed);
        std::vector<float> signs;
        for (int i = 0; i < count; ++i) {
            // This has to match the receiver's own choice of sign: a draw below 0.5 gives +1,
            // anything else -1.
            signs.push_back(engine::Random::Value() < 0.5f ? 1.0f : -1.0f);
        }
        // Seeding again rewinds the generator, so the receiver draws the same values. Another draw
        // between this call and the hit would shift the signs.
        engine::Random::InitState(seed);
        return signs;
    }

    // Places a source 10 units from the origin, with 0 degrees along +z and positive angles to the
    // right: 45 gives about (7.07, 1.75, 7.07). The height equals the camera's, so the angle is
    // purely horizontal.
    GameObject* Source(float degrees) {
        GameObject* source = GameObject::Create("Source");
        const float r = degrees * engine::Mathf::Deg2Rad;
        source->GetTransform()->SetPosition({10 * std::sin(r), 1.75f, 10 * std::cos(r)});
        return source;
    }

    // Member initializers run before the constructor body, so the store, runtime, physics world
    // and scheduler already exist when the player is built.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Runtime runtime;
    engine::PhysicsWorld physics;
    framework::Scheduler scheduler;
    GameObject* player = nullptr;
    engine::CharacterCapsule* capsule = nullptr;
    framework::PlayerEventHub* hub = nullptr;
    framework::PlayerInput* input = nullptr;
    GameObject* damageCollider = nullptr;
    engine::BoxCollider* hitbox = nullptr;
    GameObject* ui = nullptr;
    GameObject* dieScreen = nullptr;
    game::PlayerDamageReceiver* receiver = nullptr;
    framework::HubGroup listener;
    std::vector<float> impacts;
    std::vector<float> flashes;
};

// A hit of 5 gives shakes of 0.2 and 0.1, which is 0.04 and 0.02 per point of damage, each with
// its own random sign.
TEST_F(DamageReceiverTest, HitByAmountShakesTwiceAndFlashesTwice) {
    const std::vector<float> signs = NextSigns(11, 2);
    receiver->Damage(5.0f);
    ASSERT_EQ(impacts.size(), 2u);
    EXPECT_FLOAT_EQ(impacts[0], 0.2f * signs[0]);
    EXPECT_FLOAT_EQ(impacts[1], 0.1f * signs[1]);
    EXPECT_EQ(flashes, (std::vector<float>{5.0f, 5.0f}));
    EXPECT_FLOAT_EQ(receiver->CurrentHealth, 95.0f);
}

TEST_F(DamageReceiverTest, SourcedHitShakesTowardTheSource) {
    const struct {
        const char* name;
        float degrees;
        float factor;
        float side; // sign of the directional shake
    } cases[] = {
        {"straight ahead", 0, 0, -1},
        {"left, past 30", -45, 1, 1},
        {"right, past 30", 45, 1, -1},
        {"left, inside 30", -20, 20 * 0.033f, 1},
    };
    // The four hits add up to 16 points against 100 health, so the player is alive in every case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        impacts.clear();
        framework::DamageInfo hit;
        hit.damage = 4;
        hit.source = Source(c.degrees)->GetTransform();
        receiver->Damage(hit);
        ASSERT_EQ(impacts.size(), 2u);
        EXPECT_NEAR(receiver->m_DamageAngle, c.degrees, 1e-3f);
        EXPECT_NEAR(receiver->m_DamageAngleFactor, c.factor, 1e-3f);
        EXPECT_NEAR(impacts[1], 4 * 0.02f * c.factor * c.side, 1e-5f);
    }
}

// The factor grows by 0.033 per degree on either side, 10 giving 0.33 and 30 giving 0.99, and is 1
// beyond that. The function is static, so no player is needed.
TEST(DamageAngleFactorTest, Table) {
    const struct {
        float angle;
        float factor;
    } cases[] = {{0, 0}, {30, 0.99f}, {-30, 0.99f}, {31, 1}, {-90, 1}, {10, 0.33f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(game::PlayerDamageReceiver::DamageAngleFactor(c.angle), c.factor, 1e-5f)
            << c.angle;
    }
}

// The two overloads differ while the component is disabled: a plain amount does nothing to the
// camera, but a DamageInfo still sends one shake. Neither flashes the HUD, and Die leaves the
// screens, sound and input alone.
TEST_F(DamageReceiverTest, DisabledHandlerOnlyShakesOnceAndNeverDies) {
    receiver->SetEnabled(false);
    receiver->Damage(5.0f);
    EXPECT_TRUE(impacts.empty());
    framework::DamageInfo hit;
    hit.damage = 5;
    receiver->Damage(hit);
    EXPECT_EQ(impacts.size(), 1u);
    EXPECT_TRUE(flashes.empty());
    receiver->Die();
    EXPECT_FALSE(hub->Dead.Active());
    EXPECT_TRUE(ui->ActiveSelf());
    EXPECT_FALSE(dieScreen->ActiveSelf());
    EXPECT_EQ(player->GetComponent<engine::AudioSource>()->OneShotCount(), 0);
    EXPECT_TRUE(input->AllowGameplayInput);
}

TEST_F(DamageReceiverTest, DeathShowsTheDeathScreenAndResetUndoesIt) {
    receiver->Die();
    EXPECT_TRUE(hub->Dead.Active());
    EXPECT_FALSE(ui->ActiveSelf());
    EXPECT_TRUE(dieScreen->ActiveSelf());
    EXPECT_FALSE(hub->InputAllowGameplay.Get());
    EXPECT_EQ(player->GetComponent<engine::AudioSource>()->LastOneShot(), "death");
    // Drops whatever the death recorded, so the single -1 below can only come from Reset.
    flashes.clear();
    receiver->Reset();
    EXPECT_FALSE(hub->Dead.Active());
    EXPECT_TRUE(hub->InputAllowGameplay.Get());
    EXPECT_EQ(flashes, std::vector<float>{-1});
}

// Equal minimum and maximum make the delay exactly 0.5 s. The 40 frames last about 0.67 s, enough
// to pass it, while the check straight after the hit shows that death is not immediate.
TEST_F(DamageReceiverTest, LethalHitDiesAfterTheDeathDelay) {
    receiver->MinDeathDelay = 0.5f;
    receiver->MaxDeathDelay = 0.5f;
    receiver->Damage(150.0f);
    EXPECT_FALSE(hub->Dead.Active());
    for (int i = 0; i < 40; ++i) {
        runtime.Tick(1.0 / 60);
    }
    EXPECT_TRUE(hub->Dead.Active());
    EXPECT_TRUE(dieScreen->ActiveSelf());
}

// The test lowers the time scale itself to give the fade a starting point. Over 300 frames, 5 s at
// 60 per second, the scale may not fall, may not pass 1 and must end close to it.
TEST_F(DamageReceiverTest, TimeScaleFadesBackAfterDeath) {
    receiver->Die();
    engine::Time::SetTimeScale(0.5f);
    float last = 0.5f;
    for (int i = 0; i < 300; ++i) {
        runtime.Tick(1.0 / 60);
        const float scale = engine::Time::GetTimeScale();
        EXPECT_GE(scale, last);
        EXPECT_LE(scale, 1.0f);
        last = scale;
    }
    EXPECT_GT(last, 0.99f);
    // The time scale is global and would otherwise carry over into later tests.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(DamageReceiverTest, CrouchReappliesTheIgnoreList) {
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(capsule, hitbox));
    engine::Physics::IgnoreCollision(capsule, hitbox, false);
    hub->Crouch.Start();
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(capsule, hitbox));
    // Cleared a second time so that the last check depends on Crouch.Stop and cannot pass on what
    // Crouch.Start restored.
    engine::Physics::IgnoreCollision(capsule, hitbox, false);
    hub->Crouch.Stop();
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(capsule, hitbox));
}

} // namespace
} // namespace player_test
