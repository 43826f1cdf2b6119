#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/TouchControls.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

class cf_LookSpeed;

// The in-level scheme chooser: four scheme buttons with their labels and a
// picture of each scheme (all by panel index), and the master volume
// slider. Each button calls ChangeController with its object's name.
class ControllerChange final : public engine::Component {
    PARKOUR_COMPONENT(ControllerChange, engine::Component)

public:
    engine::Handle<framework::TouchJoystick> TouchContoller;
    std::vector<engine::Handle<engine::ui::Button>> button;
    std::vector<engine::Handle<engine::ui::Text>> label;
    std::vector<engine::Handle<engine::GameObject>> mobileIcon;
    engine::Handle<cf_LookSpeed> lookspeed;
    engine::Handle<engine::ui::Slider> volume; // optional: the master volume slider
    std::string value;                         // the scheme read when the panel opened

    static constexpr engine::Color kLabel{0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr engine::Color kChosenLabel{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kButton{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kChosenButton{1.0f, 0.0f, 0.0f, 1.0f};

    static void Reflect(engine::reflect::TypeBuilder<ControllerChange>& type);

    // A scheme button: "Ver1Btn" to "Ver4Btn" choose, store and apply a
    // scheme; any id re-applies the stored one.
    void ChangeController(std::string_view id);
    // The master volume (0..1) for this run; not stored.
    void SoundsVolume(const engine::ui::Slider& slider);

private:
    void Awake() override;
    void OnEnable() override;
    void Highlight(int index);
    void ShowPicture(int index);

    std::vector<engine::ScopedConnection> m_Connections;
};

} // namespace game
