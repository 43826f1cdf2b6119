#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Button;
class LocalizedCaption;
class Text;
} // namespace ui
} // namespace engine

namespace game {

// The skin shop: pages through the four skin previews, chooses one (stored
// "Skin", read by the next level's player) and unlocks skin 3 through a
// rewarded video.
class SkinShopManager final : public engine::Component {
    PARKOUR_COMPONENT(SkinShopManager, engine::Component)

public:
    static engine::Handle<SkinShopManager> instance;

    static constexpr int kSkinCount = 4;
    static constexpr int kLockedSkin = 3;

    engine::Handle<engine::ui::Text> NameField;
    // Entry i is skin i; one is shown at a time.
    std::vector<engine::Handle<engine::GameObject>> players;
    engine::Handle<engine::GameObject> buttonLeft;
    engine::Handle<engine::GameObject> buttonRight;
    engine::Handle<engine::ui::Button> choiceButton;
    engine::Handle<engine::ui::Button> rewardButton;
    engine::Handle<engine::ui::LocalizedCaption> choiseButtonText;
    int chooseSkin = 0;
    int currentSkin = 0;
    bool markLocked = true;
    engine::Handle<engine::GameObject> mainMenu;
    engine::Handle<engine::GameObject> multiplayerMenu;
    bool openFromMenu = false;
    // Drawn over the 3D preview while the shop is open; hidden until it closes.
    std::vector<engine::Handle<engine::GameObject>> hiddenWhileOpen;

    static void Reflect(engine::reflect::TypeBuilder<SkinShopManager>& type);

    void MoveRight();
    void MoveLeft();
    void ChoicePlayer();
    void ShowRewardSkin();
    void RewardGet();
    void OpenFromMainMenu(bool fromMenu) { openFromMenu = fromMenu; }
    void OpenClosePanel();
    void LockedCheck();
    void OpenPlayer();

private:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ShowSkin(int skin);
    void SetCaption(const char* key);
    void ReadMark();
};

// Turns a skin preview: by the pointer's drag, and slowly by itself while
// nobody drags it.
class RotateSkinShop final : public engine::Component {
    PARKOUR_COMPONENT(RotateSkinShop, engine::Component)

public:
    float rotSpeed = 150.0f;
    // Degrees a second while the pointer is up.
    float autoSpeed = 20.0f;

    static void Reflect(engine::reflect::TypeBuilder<RotateSkinShop>& type);

    // Degrees to turn for one frame's horizontal pointer movement.
    float DragDegrees(float mouseX) const { return mouseX * rotSpeed * 0.017453292f; }

private:
    void Update() override;
};

} // namespace game
