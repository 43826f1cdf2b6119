/*
 * Tests the level's trigger volumes and moving parts one by one, with a player capsule that is
 * teleported instead of steered. Each test builds a volume at a spot of its own, moves the player
 * in and steps frames so that physics reports the contact, then checks what the component did to
 * the player, the manager or the scene. Between entries the player waits at a far corner, because
 * a new entry needs the capsule to have left first.
 */
#include "LevelFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/KinematicBody.h"
#include "engine/time/Time.h"
#include "game/level/Checkpoints.h"
#include "game/level/Collectibles.h"
#include "game/level/Finish.h"
#include "game/level/MovePlatform.h"
#include "game/level/RespawnVolumes.h"
#include "game/level/SecretArea.h"
#include "game/level/Tutorial.h"
#include "game/level/ac_TriggerAudio.h"

namespace level_test {
namespace {

// Level objects with a character capsule that the test places by hand.
class LevelObjectsTest : public LevelFixture {
protected:
    void SetUp() override {
        // With this flag set and the mode "single", the finish counts as the end of a timed run,
        // which the finish test relies on.
        engine::PlayerPrefs::SetInt("ChRoof", 1);
        engine::PlayerPrefs::SetString("Mode", "single");
        BuildLevel();
        player = Make("Player");
        player->SetTag("Player");
        // Moved away before it gets a capsule, so the player never touches volumes that tests
        // place near the origin.
        player->GetTransform()->SetPosition(kAway);
        capsule = player->AddComponent<engine::CharacterCapsule>();
        damage = player->AddComponent<CountingDamageHandler>();
        Frames(1);
    }

    // Builds a trigger box reaching 1 unit from its centre on each axis. The component is added to
    // an active object, so callers fill in its fields after it has woken and before the player
    // enters.
    template <typename T> T* Volume(const std::string& name, Vector3 position) {
        GameObject* object = Make(name);
        object->GetTransform()->SetPosition(position);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        return object->AddComponent<T>();
    }

    // Into a volume centred at position (the capsule's base goes 1 below).
    void Enter(Vector3 position) {
        capsule->Teleport(position - Vector3{0, 1, 0});
        // At least two physics steps: the enter, then a stay.
        Frames(4);
    }
    // The two frames let the exit be noticed, so that the next Enter counts as a fresh entry.
    void Leave() {
        capsule->Teleport(kAway);
        Frames(2);
    }
    Vector3 PlayerPosition() const { return player->GetTransform()->GetPosition(); }

    static constexpr Vector3 kAway{100, 0, 100};
    GameObject* player = nullptr;
    engine::CharacterCapsule* capsule = nullptr;
    CountingDamageHandler* damage = nullptr;
};

TEST_F(LevelObjectsTest, TriggerAudioFiresOnceForTheFirstBodyOnly) {
    auto* trigger = Volume<game::ac_TriggerAudio>("Siren", {0, 1, -10});
    auto* source = trigger->GetGameObject()->AddComponent<engine::AudioSource>();
    engine::AudioClip::Register("siren", 1.0f);
    source->clip = "siren";
    trigger->m_Audio = source;
    trigger->cake = "finish-arch";
    // Makes sure that the arch found later was created by the volume and was not there from the
    // start.
    ASSERT_EQ(GameObject::Find("FinishArch"), nullptr);

    Enter({0, 1, -10});
    EXPECT_TRUE(trigger->triggered);
    EXPECT_EQ(source->PlayCount(), 1);
    GameObject* arch = GameObject::Find("FinishArch");
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->GetTransform()->GetPosition(), Vector3(0, 1, -10));
    // Renamed so that the final lookup by the original name finds only an arch from a second
    // firing.
    arch->SetName("FirstArch");
    Leave();

    // A second entry, and another body: the volume has fired for good.
    Enter({0, 1, -10});
    GameObject* crate = Make("Crate");
    crate->GetTransform()->SetPosition({0, 1, -10});
    crate->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    Frames(3);
    EXPECT_EQ(source->PlayCount(), 1);
    EXPECT_EQ(GameObject::Find("FinishArch"), nullptr);
}

TEST_F(LevelObjectsTest, CheckpointIsTakenOnceAndMovesTheRespawn) {
    auto* first = Volume<game::CheckpointTrigger>("CP1", {10, 1, 0});
    GameObject* marker = Make("Marker");
    first->toDest = marker;
    auto* respawn = Volume<game::SpawnerTransform>("Respawn", {-10, 1, 0});
    (void)respawn;

    // Before any checkpoint: the level's initial respawn position.
    Enter({-10, 1, 0});
    // With no checkpoint taken, the respawn volume sends the player to the level's starting
    // position.
    EXPECT_EQ(PlayerPosition(), Vector3(0, 1, 0));
    Leave();

    Enter({10, 1, 0});
    EXPECT_EQ(manager->spawnPosition, Vector3(10, 1, 0));
    // The checkpoint removes itself and the object set as toDest, so it can be used only once.
    EXPECT_EQ(GameObject::Find("CP1"), nullptr);
    EXPECT_EQ(GameObject::Find("Marker"), nullptr);
    Leave();

    // A marker value: if the used checkpoint still reacted, the next entry would overwrite it with
    // (10, 1, 0).
    manager->spawnPosition = {3, 3, 3};
    Enter({10, 1, 0}); // nothing there any more
    EXPECT_EQ(manager->spawnPosition, Vector3(3, 3, 3));
}

TEST_F(LevelObjectsTest, KillZoneKillsInATimedRunAndReturnsInAFreeRun) {
    struct Case {
        const char* name;
        bool freeRun;
        int deaths;
        bool returned;
    } const cases[] = {
        {"timed run", false, 1, false},
        {"free run", true, 0, true},
    };
    auto* zone = Volume<game::KillZone>("Kill", {0, -20, 0});
    // The respawn point lies well away from the zone, so the position alone tells whether the
    // player was sent back. In a timed run the zone only reports the death and leaves the player
    // where it is.
    manager->spawnPosition = {5, 2, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is shared by both cases, so the death from the timed run must not show up in
        // the free run.
        damage->deaths = 0;
        zone->isFreeRun = c.freeRun;
        Enter({0, -20, 0});
        EXPECT_EQ(damage->deaths, c.deaths);
        EXPECT_EQ(PlayerPosition() == Vector3(5, 2, 5), c.returned);
        Leave();
    }
}

TEST_F(LevelObjectsTest, CollectibleIsTakenByThePlayerOnly) {
    auto* counter = Make("Collect")->AddComponent<game::CollectManager>();
    auto* coin = Volume<game::CollectTrigger>("Coin", {0, 1, 10});
    GameObject* sparkle = Make("Sparkle", coin->GetGameObject(), false);
    coin->particles = sparkle;
    counter->collectables.emplace_back(coin->GetGameObject());
    Frames(1);
    // The level's total comes from the length of the collectables list, read once the manager has
    // run a frame.
    EXPECT_EQ(counter->levelCount, 1);

    // A moving crate (kinematic, untagged) passes through first.
    GameObject* crate = Make("Crate");
    crate->GetTransform()->SetPosition({0, 1, 30});
    // The crate gets a kinematic body so that it moves through the coin as a physics object. It
    // has no Player tag, which is what must keep the coin in place.
    crate->AddComponent<engine::KinematicBody>();
    crate->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
    Frames(2);
    crate->GetTransform()->SetPosition({0, 1, 10});
    Frames(2);
    EXPECT_NE(GameObject::Find("Coin"), nullptr);
    EXPECT_EQ(counter->totalCount, 0);
    // Cleared out of the volume so that the pickup below can only come from the player.
    crate->GetTransform()->SetPosition({0, 1, 30});
    Frames(2);

    Enter({0, 1, 10});
    EXPECT_EQ(GameObject::Find("Coin"), nullptr);
    EXPECT_EQ(counter->totalCount, 1);
    EXPECT_TRUE(sparkle->ActiveInHierarchy());
    // The sparkle starts as a child of the coin and would vanish with it, so it has to be detached
    // before the coin is destroyed.
    EXPECT_EQ(sparkle->GetTransform()->GetParent(), nullptr);
}

TEST_F(LevelObjectsTest, FlagSinksUntilBelowMinusThirteen) {
    auto* trigger = Volume<game::FlagTrigger>("FlagVolume", {0, 1, -10});
    GameObject* pole = Make("Flag");
    pole->GetTransform()->SetLocalPosition({0, -12.0f, 0});
    trigger->flag = pole->GetTransform();
    // The flag must not move before anyone has entered.
    Frames(5);
    EXPECT_EQ(pole->GetTransform()->GetLocalPosition().y, -12.0f);
    Enter({0, 1, -10});
    float last = pole->GetTransform()->GetLocalPosition().y;
    int frames = 0;
    // Sinking from -12 to -13 at 3 units a second, 0.05 a frame, takes about 20 frames. The limit
    // of 200 only keeps a flag that never stops from hanging the test.
    while (trigger->moveFlag && frames < 200) {
        // While the flag is still moving it may not have passed the limit yet; the step that
        // passes it is the one that ends the movement.
        EXPECT_GE(last, game::FlagTrigger::kSunkHeight);
        Frames(1);
        last = pole->GetTransform()->GetLocalPosition().y;
        ++frames;
    }
    EXPECT_FALSE(trigger->moveFlag);
    EXPECT_LT(last, -13.0f);
    // The overshoot is at most one step of 0.05, plus a small tolerance for rounding.
    EXPECT_GT(last, -13.0f - 3.0f / 60.0f - 1e-4f);
    Frames(10);
    EXPECT_EQ(pole->GetTransform()->GetLocalPosition().y, last);
}

TEST_F(LevelObjectsTest, PlatformEasesTowardItsEnd) {
    // The share of the remaining gap covered in a frame is speed times frame time: 60 / 60 = 1
    // arrives, 600 / 60 = 10 is held to 1 so it cannot overshoot, and 30 / 60 = 0.5 goes from 0 to
    // 4 on the way to 8.
    struct Case {
        const char* name;
        float speed;
        bool arrivedAfterOneFrame;
    } const cases[] = {
        {"factor 1 arrives in one frame", 60.0f, true},
        {"factor above 1 is clamped", 600.0f, true},
        {"factor 0.5 halves the gap", 30.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* object = Make("Platform", nullptr, false);
        auto* platform = object->AddComponent<game::MovePlatform>();
        platform->endPos = {0, 0, 8};
        platform->speed = c.speed;
        object->SetActive(true);
        Frames(1);
        const Vector3 p = object->GetTransform()->GetLocalPosition();
        EXPECT_EQ(p == platform->endPos, c.arrivedAfterOneFrame);
        // The platform clears its move flag on arrival, and only then.
        EXPECT_EQ(platform->move, !c.arrivedAfterOneFrame);
        if (!c.arrivedAfterOneFrame) {
            EXPECT_NEAR(p.z, 4.0f, 1e-4f);
        }
        engine::Object::Destroy(object);
    }
}

TEST_F(LevelObjectsTest, ButtonRestartsThePlatformAndSinks) {
    GameObject* object = Make("Platform");
    auto* platform = object->AddComponent<game::MovePlatform>();
    // A first short trip to where it already stands brings the platform to rest, which the button
    // needs to have something to restart.
    platform->endPos = {0, 0, 0};
    platform->speed = 60;
    Frames(2);
    ASSERT_FALSE(platform->move);
    platform->endPos = {0, 0, 10};
    // A low speed keeps the platform far from its end during the few frames of Enter, so its
    // progress can be seen.
    platform->speed = 1;

    auto* pad = Volume<game::ButtonTrigger>("Pad", {20, 1, 0});
    GameObject* knob = Make("Knob");
    knob->GetTransform()->SetPosition({20, 1, 0});
    pad->platform = platform;
    pad->button = knob;
    pad->endPos = {20, 0.8f, 0};
    pad->speed = 0.5f;
    Enter({20, 1, 0});
    EXPECT_TRUE(platform->move);
    EXPECT_GT(object->GetTransform()->GetLocalPosition().z, 0.0f);
    const float y = knob->GetTransform()->GetPosition().y;
    // Four frames after the entry the knob must be on its way, below its start at 1.0 but not yet
    // down at 0.8.
    EXPECT_LT(y, 1.0f);
    EXPECT_GT(y, 0.8f);
    Frames(60);
    // An exact comparison: unlike the flag, the knob has to land on its end position without
    // overshooting.
    EXPECT_EQ(knob->GetTransform()->GetPosition(), pad->endPos);
}

TEST_F(LevelObjectsTest, FinishVolumeEndsATimedRun) {
    Volume<game::EndTrigger>("Finish", {0, 1, 20});
    // Starts the run directly, without a countdown, and the 30 frames give it some time before the
    // finish.
    manager->GameStart();
    Frames(30);
    Enter({0, 1, 20});
    EXPECT_TRUE(engine::Time::IsPaused());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Roof"), 1);
    EXPECT_TRUE(endWindow->ActiveSelf());
}

TEST_F(LevelObjectsTest, FinishVolumeDoesNothingInARoom) {
    Volume<game::EndTrigger>("Finish", {0, 1, 20});
    // Set after the volume was created, so the finish must look at the mode on entry. In a room it
    // neither pauses time nor stores the level's key.
    engine::PlayerPrefs::SetString("Mode", "network");
    Enter({0, 1, 20});
    EXPECT_FALSE(engine::Time::IsPaused());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Roof"));
}

TEST_F(LevelObjectsTest, TutorialHintSwapsForThePlayer) {
    auto* hint = Volume<game::Tutorial>("Hint", {-20, 1, 0});
    GameObject* oldTip = Make("OldTip");
    GameObject* newTip = Make("NewTip", nullptr, false);
    hint->toDeactive = oldTip;
    hint->toActive = newTip;
    Enter({-20, 1, 0});
    EXPECT_FALSE(oldTip->ActiveSelf());
    EXPECT_TRUE(newTip->ActiveSelf());
}

// A respawn walks the player back through an earlier hint volume while a
// later hint is up: only the earlier one may stay on screen.
TEST_F(LevelObjectsTest, TutorialHintHidesEveryOtherHintBesideIt) {
    GameObject* hints = Make("Hints");
    GameObject* run = Make("Run", hints, false);
    GameObject* jump = Make("Jump", hints, true);
    GameObject* vault = Make("Vault", hints, false);
    auto* earlier = Volume<game::Tutorial>("Hint", {-20, 1, 0});
    // toDeactive is left unset on purpose: "Jump" must disappear just because it sits beside the
    // activated hint under the same parent.
    earlier->toActive = run;
    Enter({-20, 1, 0});
    EXPECT_TRUE(run->ActiveSelf());
    EXPECT_FALSE(jump->ActiveSelf());
    EXPECT_FALSE(vault->ActiveSelf());
}

TEST_F(LevelObjectsTest, SecretAreaInAndOut) {
    GameObject* inside = Make("Inside");
    inside->GetTransform()->SetPosition({50, 5, 50});
    GameObject* outside = Make("Outside");
    outside->GetTransform()->SetPosition({-50, 5, -50});
    // Both destinations are far from either volume, so arriving cannot set off another teleport.
    Volume<game::SecretAreaEntry>("Entry", {30, 1, 0})->secretArea = inside->GetTransform();
    Volume<game::SecretAreaExit>("Exit", {40, 1, 0})->pos = outside->GetTransform();
    Enter({30, 1, 0});
    EXPECT_EQ(PlayerPosition(), Vector3(50, 5, 50));
    Enter({40, 1, 0});
    EXPECT_EQ(PlayerPosition(), Vector3(-50, 5, -50));
}

} // namespace
} // namespace level_test
