#pragma once

#include "engine/input/DeviceBindings.h"
#include "engine/input/InputSystem.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A keyboard-and-mouse or gamepad: the window layer sets the state of its
// named controls as events arrive; each poll feeds the bound buttons and
// axes. Mouse motion (or a look stick) feeds "Mouse X" and "Mouse Y".
class ControlDevice final : public InputSource {
public:
    explicit ControlDevice(std::vector<InputBinding> bindings);

    // value: 0/1 for keys and buttons, -1..1 for sticks and triggers.
    void SetControl(std::string_view control, float value);
    void ReleaseAll();
    // Accumulated until the next poll.
    void AddLook(float x, float y);
    // Scale of the look axes (mouse pixels or stick deflection per frame).
    void SetLookScale(float scale) { m_LookScale = scale; }
    void SetPointer(float x, float y, bool down);

    void Feed(InputFeed& feed) override;

private:
    std::vector<InputBinding> m_Bindings;
    std::vector<float> m_Values; // per binding
    float m_LookX = 0.0f;
    float m_LookY = 0.0f;
    float m_LookScale = 1.0f;
    float m_PointerX = 0.0f;
    float m_PointerY = 0.0f;
    bool m_PointerDown = false;
    bool m_HasPointer = false;
};

} // namespace engine
