/*
 * Walks through the skin shop as a player would: paging between four models, choosing one,
 * unlocking the locked one with a video and going back. The shop combines the current index with
 * two stored values, Skin for the choice and Mark for the unlock, to decide which buttons and
 * caption to show. Build wires it while inactive and Open enables it, so the tests can change
 * where it was opened from in between. The locked skin also needs an AdManager, which that test
 * creates itself.
 */
#include "AdsFixture.h"

#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/LocalizedCaption.h"
#include "engine/ui/Text.h"
#include "game/services/SkinShopManager.h"

#include <string>

namespace services_test {
namespace {

using engine::GameObject;
using game::SkinShopManager;

class SkinShopTest : public AdsFixture {
protected:
    static GameObject* Make(const std::string& name, GameObject* parent, bool active = true) {
        // A null parent makes a root object, so its transform must not be asked for.
        GameObject* o = GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
        o->SetActive(active);
        return o;
    }

    void Build() {
        menuPanel = Make("Main", nullptr, false);
        mpPanel = Make("Multiplayer", nullptr, false);
        // Inactive until Open, so the shop first runs with its models, buttons and panels already
        // assigned.
        shopObject = Make("Shop", nullptr, false);
        shop = shopObject->AddComponent<SkinShopManager>();
        // The order sets the skin index: Runner is 0 and Neon, the locked one, is 3.
        for (const char* skin : {"Runner", "Rovive", "Soldier", "Neon"}) {
            shop->players.emplace_back(Make(skin, nullptr, false));
        }
        name = Make("Name", shopObject)->AddComponent<engine::ui::Text>();
        // Starts hidden because nothing lies to the left of skin 0.
        left = Make("Left", shopObject, false);
        right = Make("Right", shopObject);
        GameObject* choose = Make("Choose", shopObject);
        choice = choose->AddComponent<engine::ui::Button>();
        choose->AddComponent<engine::ui::Text>();
        caption = choose->AddComponent<engine::ui::LocalizedCaption>();
        reward = Make("Reward", shopObject, false)->AddComponent<engine::ui::Button>();
        shop->NameField = name;
        shop->buttonLeft = left;
        shop->buttonRight = right;
        shop->choiceButton = choice;
        shop->rewardButton = reward;
        shop->choiseButtonText = caption;
        shop->mainMenu = menuPanel;
        shop->multiplayerMenu = mpPanel;
    }
    void Open() {
        shopObject->SetActive(true);
        Frames(1);
    }
    bool Shown(const engine::Component* c) const { return c->GetGameObject()->ActiveSelf(); }
    bool ModelShown(int i) const { return shop->players[static_cast<size_t>(i)]->ActiveSelf(); }

    GameObject* menuPanel = nullptr;
    GameObject* mpPanel = nullptr;
    GameObject* shopObject = nullptr;
    SkinShopManager* shop = nullptr;
    engine::ui::Text* name = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    engine::ui::Button* choice = nullptr;
    engine::ui::Button* reward = nullptr;
    engine::ui::LocalizedCaption* caption = nullptr;
};

TEST_F(SkinShopTest, PagingShowsOneModelAndStopsAtTheEnds) {
    Build();
    Open();
    EXPECT_EQ(SkinShopManager::instance.Get(), shop);
    // Already at the first skin, so the index must stay 0 instead of becoming -1.
    shop->MoveLeft();
    EXPECT_EQ(shop->currentSkin, 0);
    EXPECT_FALSE(left->ActiveSelf());
    struct Step {
        int skin;
        const char* name;
        bool left, right;
    };
    // The last row repeats skin 3: a fourth move to the right has nowhere to go and must leave the
    // index, the name and the arrows unchanged.
    for (const Step s : {Step{1, "Rovive", true, true}, Step{2, "Soldier", true, true},
                         Step{3, "Neon", true, false}, Step{3, "Neon", true, false}}) {
        shop->MoveRight();
        SCOPED_TRACE(s.skin);
        EXPECT_EQ(shop->currentSkin, s.skin);
        EXPECT_EQ(name->GetText(), s.name);
        // Checks all the models, since showing the new one without hiding the previous one would
        // otherwise pass.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ModelShown(i), i == s.skin) << i;
        }
        EXPECT_EQ(left->ActiveSelf(), s.left);
        EXPECT_EQ(right->ActiveSelf(), s.right);
    }
}

TEST_F(SkinShopTest, ChoosingStoresTheSkinAndCaptionsIt) {
    Build();
    Open();
    // With no Skin stored the preference reads as 0, which is the index of the first model.
    EXPECT_EQ(caption->GetKey(), "chosen_btn") << "skin 0 is the chosen one by default";
    shop->MoveRight();
    EXPECT_EQ(caption->GetKey(), "choose_btn");
    EXPECT_TRUE(Shown(choice));
    shop->ChoicePlayer();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Skin"), 1);
    EXPECT_EQ(caption->GetKey(), "chosen_btn");
    // Leaving skin 1 and coming back makes the shop work out the caption again, this time from the
    // stored choice.
    shop->MoveRight();
    shop->MoveLeft();
    EXPECT_EQ(caption->GetKey(), "chosen_btn");
}

TEST_F(SkinShopTest, LockedSkinWantsItsVideoThenCanBeChosen) {
    Build();
    MakeAds();
    Open();
    // Gives the SDK its 0.105 s to initialise before the video is requested.
    Frames(30);
    // Three moves from skin 0 reach skin 3, the one that needs a video.
    for (int i = 0; i < 3; ++i) {
        shop->MoveRight();
    }
    EXPECT_FALSE(Shown(choice));
    EXPECT_TRUE(Shown(reward));
    shop->ChoicePlayer();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Skin")) << "locked: no choice";
    shop->ShowRewardSkin();
    DrainAds();
    EXPECT_EQ(engine::PlayerPrefs::GetString("Mark"), "true");
    // The shop was not reopened or paged, so the completed video itself must have refreshed the
    // buttons.
    EXPECT_TRUE(Shown(choice));
    EXPECT_FALSE(Shown(reward));
    // Unlocking does not choose the skin. The player still has to press the button, which then
    // stores 3.
    EXPECT_EQ(caption->GetKey(), "choose_btn");
    shop->ChoicePlayer();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Skin"), 3);
}

TEST_F(SkinShopTest, BackReturnsWhereTheShopWasOpenedFrom) {
    Build();
    for (const bool fromMenu : {true, false}) {
        // Both panels are hidden again, so the one left active by the previous pass cannot satisfy
        // this one.
        menuPanel->SetActive(false);
        mpPanel->SetActive(false);
        // Called before the shop is enabled, so the origin has to survive opening and still be
        // known when the panel closes.
        shop->OpenFromMainMenu(fromMenu);
        Open();
        shop->OpenClosePanel();
        EXPECT_EQ(menuPanel->ActiveSelf(), fromMenu);
        EXPECT_EQ(mpPanel->ActiveSelf(), !fromMenu);
        EXPECT_FALSE(shopObject->ActiveSelf());
    }
}

TEST_F(SkinShopTest, DragTurnsByTheSpeedInRadians) {
    auto* rotate = GameObject::Create("Model")->AddComponent<game::RotateSkinShop>();
    // The turn is proportional to the drag and keeps its sign: twice the drag the other way gives
    // -5.236, which is -2 times 2.618.
    EXPECT_NEAR(rotate->DragDegrees(1.0f), 2.618f, 1e-3f);
    EXPECT_NEAR(rotate->DragDegrees(-2.0f), -5.236f, 1e-3f);
}

} // namespace
} // namespace services_test
