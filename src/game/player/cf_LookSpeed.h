#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Slider.h"
#include "framework/TouchControls.h"

namespace game {

// On the level HUD (beside UIController): applies the stored control scheme
// and look sensitivity when the level starts, and the in-level
// sensitivity slider afterwards.
class cf_LookSpeed final : public engine::Component {
    PARKOUR_COMPONENT(cf_LookSpeed, engine::Component)

public:
    engine::Handle<framework::TouchJoystick> TouchController;
    engine::Handle<framework::TouchLookPad> look;   // the full look area
    engine::Handle<framework::TouchLookPad> s_look; // the small look area
    float f_sensitivity = 0.0f;
    engine::Handle<engine::ui::Slider> slider_sens; // 0..1 for sensitivity 0..3
    engine::Handle<engine::GameObject> LookPad;
    engine::Handle<engine::GameObject> smallLookPad;
    bool first = false;

    static void Reflect(engine::reflect::TypeBuilder<cf_LookSpeed>& type);

    // Applies the stored "Controller" scheme; any other or no value changes
    // nothing. Also run by the in-level scheme panel.
    void ChangeControllerType();
    // The slider's change notification. The first one (the echo of the
    // level start setting the slider) changes nothing; later ones apply and
    // store the slider's value × 3.
    void ChangeSenS();

private:
    void Awake() override;
    void Start() override;
    void ApplySensitivity();

    engine::ScopedConnection m_SliderConnection;
};

} // namespace game
