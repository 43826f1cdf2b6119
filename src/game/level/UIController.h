#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game {

// The level HUD: the running time label, the delivery countdown, the
// results and free-run end windows, the death screen's skip offer and the
// extra-star offer. Its display clock advances every frame (game time);
// only the level manager's run clock decides stars and best times.
class UIController final : public engine::Component {
    PARKOUR_COMPONENT(UIController, engine::Component)

public:
    // The HUD of the current level scene.
    static engine::Handle<UIController> Instance;

    engine::Handle<engine::ui::Text> playerTimer;
    engine::Handle<engine::ui::Text> endTime; // optional
    std::vector<engine::Handle<engine::ui::Image>> stars;
    int starsCount = 0;
    bool stop = true;
    float time = 0.0f;
    float minutes = 0.0f;
    float seconds = 0.0f;
    float fraction = 0.0f;
    engine::Handle<engine::GameObject> endGameWindow;
    engine::Handle<engine::GameObject> controlWindow;
    engine::Handle<engine::GameObject> nextButton;
    engine::Handle<engine::GameObject> crosshair;
    engine::Handle<engine::GameObject> skipLevelAd;
    engine::Handle<engine::GameObject> getExtraStarAd;
    engine::Handle<engine::GameObject> deadScreen;
    std::vector<engine::Handle<engine::GameObject>> timersText;
    std::vector<engine::Handle<engine::GameObject>> freeRunStraff;
    std::vector<engine::Handle<engine::GameObject>> gamepadControls;
    std::string gamepadSupport; // template of the gamepad layout
    bool freerun = false;
    bool lastLevel = false;
    bool delStop = false;

    static constexpr engine::Color kEarnedStar{1.0f, 0.0f, 0.0f, 1.0f};

    static void Reflect(engine::reflect::TypeBuilder<UIController>& type);

    // From GameManager::GameStart: the display clock and its label run.
    void StartGame();
    // From GameManager::GameStart in a delivery level: counts timeDel down.
    void DeliveryStart(float timeDel);
    // The free-run set-up: the run-time labels are switched off.
    void FreeRunMode();
    void TurnOnOffCrosshair();
    // The results window, with starsCount stars.
    void LevelEnd();
    // The free run's end window.
    void FreeRunEnd();
    void ShowUI();
    // After the player's death: reveals the rewarded skip when it may be offered.
    void ShowAdButton();
    // Buttons of the death screen and the results window.
    void PressShowReward();
    void ShowRewardExtraStar();
    // The extra-star reward: one star more, and the next level opens.
    void GetRewardStar();
    // The gamepad scheme on and off. The gamepad layout is made once, however
    // often the scheme is asked for.
    void ChangeGamepadSettings();
    void ResetSettings();

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void RecomputeParts();
    void TintStars(int count);
    void SetLabel(const char* format, bool withFraction);
    engine::Sequence RefreshLabel();
    engine::Sequence DeliveryCountdown();

    std::string m_LabelText;
    engine::Handle<engine::GameObject> m_GamepadLayout;
};

} // namespace game
