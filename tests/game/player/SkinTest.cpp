/*
 * Checks how the stored skin number picks the body model and the matching ledge arms, how the
 * soldier model hands its sounds to the player, and which copy of a player hides its own head. The
 * stored-skin tests spawn the template player through the ParkourWorld base; the others build
 * small object trees by hand. Each test sets its inputs, runs a frame or two so the components can
 * act, and then reads the resulting state. Preferences live in memory and last for one test.
 */
#include "game/player/ChangePlayerSkin.h"
#include "game/player/HideHeadMaterial.h"
#include "game/player/SoldierChangeAudio.h"
#include "game/player/ac_PlayerActivitySound.h"
#include "parkour/ParkourFixture.h"

#include "engine/render/MeshRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/NetworkOwner.h"

#include <memory>
#include <optional>

namespace player_test {
namespace {

using engine::GameObject;

// Spawn, Frames, player and parkour come from ParkourWorld; this class adds the preference store
// and two readers of the active models.
class SkinTest : public ::testing::Test, public parkour_test::ParkourWorld {
protected:
    SkinTest() { engine::PlayerPrefs::Use(store.get()); }
    ~SkinTest() override { engine::PlayerPrefs::Use(nullptr); }

    // Which of the template's four skin models are active.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const char* name : {"Runner", "Rovive", "Soldier", "Neon"}) {
            const engine::Transform* model =
                player->GetTransform()->Find(std::string("Body/") + name);
            // A missing model counts as hidden, so the result has four entries whatever the
            // template holds. Their order matches the stored numbers: 2 is Soldier and 3 is Neon.
            shown.push_back(model != nullptr && model->GetGameObject()->ActiveSelf());
        }
        return shown;
    }
    // Which of the first-person ledge arms' four sets are active.
    std::vector<bool> ArmSets() const {
        std::vector<bool> shown;
        const GameObject* arms = parkour->ParkourArm();
        for (const char* name : {"Runner", "Rovive", "Soldier", "Neon"}) {
            // Without ledge arms every set reads as hidden, which fails the comparison instead of
            // crashing.
            const engine::Transform* set =
                arms != nullptr ? arms->GetTransform()->Find(name) : nullptr;
            shown.push_back(set != nullptr && set->GetGameObject()->ActiveSelf());
        }
        return shown;
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
};

TEST_F(SkinTest, StoredSkinShowsOneModel) {
    const struct {
        std::optional<int> stored;
        std::vector<bool> shown;
    } cases[] = {
        {std::nullopt, {true, false, false, false}}, // the template's own states
        {2, {false, false, true, false}},
        {3, {false, false, false, true}},
        {7, {true, false, false, false}}, // no such model: the default
        {-1, {true, false, false, false}},
    };
    for (const auto& c : cases) {
        // 99 only labels the case that has no stored value.
        SCOPED_TRACE(c.stored ? *c.stored : 99);
        // A value left by an earlier case would otherwise decide a case that stores nothing.
        engine::PlayerPrefs::DeleteKey("Skin");
        if (c.stored) {
            engine::PlayerPrefs::SetInt("Skin", *c.stored);
        }
        ASSERT_NE(Spawn({0, 0, 0}), nullptr);
        Frames(1);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(ArmSets(), c.shown) << "the ledge arms are the shown skin's";
        // The old player is destroyed and a frame run before the next case spawns its own.
        engine::Object::Destroy(player);
        Frames(1);
    }
}

// Skin 2 shows the soldier model, whose SoldierChangeAudio overwrites entries in the player's
// sound lists and then removes itself. The start of a wall run gets the same pair as the jump.
TEST_F(SkinTest, SoldierGivesTheMovesItsSoundsAndLeaves) {
    engine::PlayerPrefs::SetInt("Skin", 2);
    ASSERT_NE(Spawn({0, 0, 0}), nullptr);
    Frames(2);
    auto* sounds = player->GetComponentInChildren<game::ac_PlayerActivitySound>(true);
    ASSERT_NE(sounds, nullptr);
    using List = std::vector<std::string>;
    EXPECT_EQ(sounds->JumpSounds, (List{"soldier_jump", "soldier_jump2"}));
    EXPECT_EQ(sounds->DashStartSounds, (List{"soldier_dash", "soldier_dash2"}));
    EXPECT_EQ(sounds->WallRunStartSounds, (List{"soldier_jump", "soldier_jump2"}));
    EXPECT_EQ(sounds->GroundSlideStopSounds, (List{"soldier_slide"}));
    EXPECT_EQ(sounds->LedgeGrabStopSounds, (List{"soldier_ledge"}));
    EXPECT_EQ(sounds->DashStopSounds, (List{"dash_stop"})); // not the soldier's
    EXPECT_EQ(player->GetComponentInChildren<game::SoldierChangeAudio>(true), nullptr);
}

// The swap replaces entries that exist and adds none. With one jump sound, "j1" takes its slot and
// "j2" is dropped; the empty dash list stays empty although "d1" is set.
TEST_F(SkinTest, SoldierSwapKeepsShortListsShort) {
    GameObject* root = GameObject::Create("Player");
    auto* sounds = root->AddComponent<game::ac_PlayerActivitySound>();
    sounds->JumpSounds = {"a"};
    // The model is a child of the object with the sounds, so the swap has to find them further up
    // the tree.
    GameObject* model = GameObject::Create("Soldier", root->GetTransform());
    auto* swap = model->AddComponent<game::SoldierChangeAudio>();
    swap->jump = "j1";
    swap->jump2 = "j2";
    swap->dash = "d1";
    Frames(2);
    EXPECT_EQ(sounds->JumpSounds, (std::vector<std::string>{"j1"}));
    EXPECT_TRUE(sounds->DashStartSounds.empty());
    EXPECT_EQ(model->GetComponent<game::SoldierChangeAudio>(), nullptr);
}

// A network view whose ownership the test sets by hand. It is a component as well as a
// NetworkOwner, so it can sit on the player's root.
class FakeView final : public engine::Component, public framework::NetworkOwner {
    PARKOUR_COMPONENT(FakeView, engine::Component)

public:
    bool mine = false;
    bool IsMine() const override { return mine; }
};

TEST_F(SkinTest, OnlyTheOwnCopyHidesItsHead) {
    // This type exists only in this test, so it is registered before the first AddComponent that
    // uses it.
    engine::RegisterComponent<FakeView>();
    // The head is hidden only when an owner component is present and says the copy is its own.
    // With parkourGirl set, the head object stays active and its material is made invisible
    // instead.
    const struct {
        const char* name;
        bool networked;
        bool mine;
        bool parkourGirl;
        bool headShown;
        bool materialHidden;
    } cases[] = {
        {"single player", false, false, false, true, false},
        {"another user's copy", true, false, false, true, false},
        {"own copy", true, true, false, false, false},
        {"own copy through the material", true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = GameObject::Create("Player");
        if (c.networked) {
            root->AddComponent<FakeView>()->mine = c.mine;
        }
        GameObject* model = GameObject::Create("Model", root->GetTransform());
        GameObject* head = GameObject::Create("Head", model->GetTransform());
        auto* headRenderer = head->AddComponent<engine::MeshRenderer>();
        auto* hide = model->AddComponent<game::HideHeadMaterial>();
        // Zero alpha is what the check below uses to recognise this material on the head.
        hide->invisible.color = {1, 1, 1, 0};
        hide->render = headRenderer;
        hide->parkourGirl = c.parkourGirl;
        // The objects in this list are the ones switched off when the head is hidden without the
        // material.
        hide->staff.emplace_back(head);
        Frames(1);
        EXPECT_EQ(head->ActiveSelf(), c.headShown);
        EXPECT_EQ(headRenderer->material.color.a == 0.0f, c.materialHidden);
        engine::Object::Destroy(root);
        Frames(1);
    }
}

} // namespace
} // namespace player_test
