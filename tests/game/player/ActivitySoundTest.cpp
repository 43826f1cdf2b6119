/*
 * Raises parkour activities on a hub and checks which clip an audio source one level below plays,
 * and at what pitch. Tests fill the clip and pitch slots on the sounds component, start or stop an
 * activity on the hub, then read the source's one-shot count, last clip name and pitch. The
 * fixture runs one frame before each test body, so the components are already live when events
 * arrive. Time scale and random state are global, so tests set them explicitly.
 */
#include "app/run/TypeRegistration.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "game/parkour/ac_FPParkourEventHandler.h"
#include "game/player/ac_PlayerActivitySound.h"

#include <gtest/gtest.h>

#include <string>

namespace player_test {
namespace {

using engine::GameObject;
using engine::Vector2;

// A parkour hub on the root and the activity sounds on a child with its own
// audio source, as on the player templates.
class ActivitySoundTest : public ::testing::Test {
protected:
    ActivitySoundTest() {
        app::RegisterAllTypes();
        for (const char* clip : {"a", "b", "up"}) {
            engine::AudioClip::Register(clip, 0.2f);
        }
        player = GameObject::Create("Player");
        hub = player->AddComponent<game::ac_FPParkourEventHandler>();
        GameObject* voice = GameObject::Create("Voice", player->GetTransform());
        source = voice->AddComponent<engine::AudioSource>();
        sounds = voice->AddComponent<game::ac_PlayerActivitySound>();
        runtime.Tick(1.0 / 60);
    }
    // The time scale outlives the fixture, so it goes back to 1 here; otherwise the half speed of
    // the pitch test would scale the pitches later tests read.
    ~ActivitySoundTest() override { engine::Time::SetTimeScale(1.0f); }

    engine::Runtime runtime;
    GameObject* player = nullptr;
    game::ac_FPParkourEventHandler* hub = nullptr;
    engine::AudioSource* source = nullptr;
    game::ac_PlayerActivitySound* sounds = nullptr;
};

TEST_F(ActivitySoundTest, PitchFollowsTheRangeAndTheTimeScale) {
    engine::Time::SetTimeScale(0.5f);
    engine::Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        // The drawn pitch is multiplied by the time scale: 1.0 to 1.5 at half speed gives 0.5 to
        // 0.75.
        const float pitch = game::ac_PlayerActivitySound::PickPitch({1.0f, 1.5f});
        ASSERT_GE(pitch, 0.5f);
        ASSERT_LE(pitch, 0.75f);
    }
    // Exactly (1, 1): the time scale, and the generator is left untouched.
    engine::Random::InitState(7);
    EXPECT_EQ(game::ac_PlayerActivitySound::PickPitch({1.0f, 1.0f}), 0.5f);
    // This is the first draw after PickPitch. It can match the first draw after a fresh seed of 7
    // only if PickPitch drew nothing.
    const float next = engine::Random::Value();
    engine::Random::InitState(7);
    EXPECT_EQ(engine::Random::Value(), next);
}

TEST_F(ActivitySoundTest, EachEventPlaysItsOwnSlot) {
    sounds->DashStartSounds = {"a"};
    sounds->DashStopSounds = {"b"};
    sounds->LedgeGrabUpSounds = {"up"};
    sounds->WallJumpSounds = {"b"};
    // Equal ends pin the pitch, so the check below can ask for exactly 2.0 where the dash only
    // gets a range.
    sounds->WallJumpPitch = {2.0f, 2.0f};

    ASSERT_TRUE(hub->Dash.TryStart());
    EXPECT_EQ(source->OneShotCount(), 1);
    EXPECT_EQ(source->LastOneShot(), "a");
    EXPECT_GE(source->pitch, 1.0f);
    EXPECT_LE(source->pitch, 1.5f);
    hub->Dash.Stop();
    EXPECT_EQ(source->LastOneShot(), "b");
    hub->ClimbingLedge.Send();
    EXPECT_EQ(source->LastOneShot(), "up");
    ASSERT_TRUE(hub->WallJump.TryStart());
    EXPECT_EQ(source->pitch, 2.0f);
    EXPECT_EQ(source->OneShotCount(), 4);

    // Slots without clips stay silent.
    ASSERT_TRUE(hub->WallHang.TryStart());
    hub->WallHang.Stop();
    EXPECT_EQ(source->OneShotCount(), 4);
}

TEST_F(ActivitySoundTest, EmptyPicksAndMissingPiecesPlayNothing) {
    sounds->JumpSounds = {""};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(hub->Jump.TryStart());
        hub->Jump.Stop();
    }
    EXPECT_EQ(source->OneShotCount(), 0);

    // Disabled: unregistered from the hub.
    sounds->JumpSounds = {"a"};
    sounds->SetEnabled(false);
    ASSERT_TRUE(hub->Jump.TryStart());
    hub->Jump.Stop();
    EXPECT_EQ(source->OneShotCount(), 0);

    // No hub anywhere above: silent, and no failure.
    GameObject* loner = GameObject::Create("Loner");
    auto* lonerSource = loner->AddComponent<engine::AudioSource>();
    // The clip is set but the dash is raised on the player's hub, so a sound here would mean the
    // component had found a hub outside its own parents.
    loner->AddComponent<game::ac_PlayerActivitySound>()->DashStartSounds = {"a"};
    runtime.Tick(1.0 / 60);
    ASSERT_TRUE(hub->Dash.TryStart());
    EXPECT_EQ(lonerSource->OneShotCount(), 0);
}

} // namespace
} // namespace player_test
