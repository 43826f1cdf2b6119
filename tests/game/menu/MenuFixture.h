/*
 * Builds a complete menu in code for the menu tests, so that no scene file is needed. A test
 * stores its keys, calls BuildMenu, then ticks with Frames, and reads the result through Card,
 * Shown and LitStars. The components start on the first tick, so keys or fields can still be
 * changed between BuildMenu and the first Frames call.
 */
#pragma once

#include "app/run/TypeRegistration.h"
#include "engine/animation/Animation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/GlobalPause.h"
#include "framework/Scheduler.h"
#include "game/menu/LevelCatalogue.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuLogic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace menu_test {

using engine::GameObject;

inline constexpr double kFrame = 1.0 / 60.0;

// A menu built in code: the logic, 16 cards with their star images, lock
// marks and clips, the buttons and captions it shows and hides, on a
// runtime with an in-memory store and the build list of the content.
class MenuFixture : public ::testing::Test {
protected:
    // The build list supplies the names behind the cards' scene numbers. It is loaded here, so it
    // is ready before a test builds its menu.
    MenuFixture() {
        app::RegisterAllTypes();
        engine::PlayerPrefs::Use(store.get());
        engine::SceneManager::LoadBuildList();
    }
    // Clears the global pause, scene and store pointer in the body, while the runtime and the
    // store are still alive.
    ~MenuFixture() override {
        framework::GlobalPause::Set(false);
        engine::SceneManager::Reset();
        engine::PlayerPrefs::Use(nullptr);
    }

    static GameObject* Make(const std::string& name, GameObject* parent = nullptr,
                            bool active = true) {
        // A null parent makes a root object.
        GameObject* object = GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
        object->SetActive(active);
        return object;
    }

    // Store keys before: the menu reads them when it starts (first frame).
    void BuildMenu() {
        // The root stays inactive until its last field is linked, so that no component starts on a
        // half-filled menu.
        root = Make("Menu", nullptr, false);
        menu = root->AddComponent<game::MenuLogic>();
        for (const char* name : {"Limit0", "Limit1", "Limit2"}) {
            limits.push_back(Make(name, root)->AddComponent<engine::ui::Text>());
        }
        for (int n = 1; n <= game::kCardCount; ++n) {
            GameObject* card = Make("Card" + std::to_string(n), root);
            card->AddComponent<engine::Animation>();
            card->AddComponent<engine::ui::Button>();
            auto* box = card->AddComponent<game::MenuButton>();
            box->lvl = n;
            // The state is the card's place in the carousel, and 3 is the centre: card 1 starts
            // there, card 2 waits at 4, and a step forward takes one off each.
            box->state = n + 2;
            box->logic = menu;
            // Texts such as A1, B1 and C1 tell a test which card wrote the limit labels.
            box->timesText = {"A" + std::to_string(n), "B" + std::to_string(n),
                              "C" + std::to_string(n)};
            // All cards share the same three labels, so the card that was centred last decides
            // what they show.
            for (auto* limit : limits) {
                box->timerText.emplace_back(limit);
            }
            // Cards 1 to 5 have no lock. From card 6 on, the lock image starts enabled and the
            // open mark hidden, which is the closed look.
            if (n >= 6) {
                box->deactive.emplace_back(Make("Lock", card)->AddComponent<engine::ui::Image>());
                box->active.emplace_back(Make("Open", card, false));
            }
            box->comingSoon = Make("ComingSoon", card, false);
            menu->boxes.emplace_back(box);
            // The catalogue counts from 0 and the cards from 1. Stars are looked up by level key,
            // so the list belongs to the level and not to the card object.
            auto* stars = menu->StarsOf(game::kCatalogue[static_cast<size_t>(n - 1)].key);
            for (int i = 0; i < 3; ++i) {
                auto* star =
                    Make("Star" + std::to_string(i), card)->AddComponent<engine::ui::Image>();
                // Stars start dark, so any lit star was lit by the menu.
                star->SetEnabled(false);
                stars->emplace_back(star);
            }
            // Only cards 5 to 15 show a best time, so levelsText[0] belongs to card 5 and
            // levelsText[1] to card 6.
            if (n >= 5 && n <= 15) {
                menu->levelsText.emplace_back(
                    Make("BestTime", card)->AddComponent<engine::ui::Text>());
            }
        }
        menu->playBtn = Make("Play", root);
        menu->rewardButton = Make("Reward", root, false);
        GameObject* mode = Make("Mode", root, false);
        modeButton = mode->AddComponent<engine::ui::Button>();
        // Starts unusable, so a test can see the menu make it usable.
        modeButton->SetInteractable(false);
        mode->AddComponent<game::CheckpointButton>()->logic = menu;
        menu->freeRunBtn = mode;
        menu->times = Make("Times", root);
        menu->freeRunText = Make("FreeRunText", root, false);
        menu->onCheckpoint = Make("OnCheckpoint", root, false);
        menu->tip = Make("Tip", root, false);
        menu->comicsScreen = Make("FirstLaunch", root, false);
        menu->mpButton = Make("Multiplayer", root, false);
        // The online button starts hidden and its reward button shown, the state of a player who
        // has not unlocked it.
        menu->mpRewardBtn = Make("MultiplayerReward", root);
        root->SetActive(true);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(kFrame);
        }
    }

    // Takes the card number from 1 to kCardCount; the boxes were added in that order and the index
    // is not checked.
    game::MenuButton* Card(int n) const { return menu->boxes[static_cast<size_t>(n - 1)].Get(); }
    // A destroyed object counts as not shown. Only the object's own flag is read, so an inactive
    // parent makes no difference.
    static bool Shown(const engine::Handle<GameObject>& object) {
        return object.Get() != nullptr && object->ActiveSelf();
    }
    int LitStars(std::string_view level) {
        int lit = 0;
        for (const auto& star : *menu->StarsOf(level)) {
            lit += star->IsEnabled() ? 1 : 0;
        }
        return lit;
    }
    // Writes a finished run: the level's own key and the time of its slot. StoreBest("Office", 2,
    // 3, 10) records 3 minutes 10 seconds in slot 2.
    void StoreBest(const char* level, int slot, float m, float s) {
        engine::PlayerPrefs::SetInt(level, 1);
        engine::PlayerPrefs::SetFloat(game::MinutesKey(slot), m);
        engine::PlayerPrefs::SetFloat(game::SecondsKey(slot), s);
    }

    // Declared before the runtime and so destroyed after it, because members go in reverse order.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Runtime runtime;
    engine::PhysicsWorld physics;
    framework::Scheduler scheduler;

    // These point into the scene and own nothing; they are valid only until the scene is reset or
    // replaced.
    GameObject* root = nullptr;
    game::MenuLogic* menu = nullptr;
    engine::ui::Button* modeButton = nullptr;
    std::vector<engine::ui::Text*> limits;
};

} // namespace menu_test
