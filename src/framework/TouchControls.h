#pragma once

#include "engine/input/InputSystem.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <string>
#include <vector>

namespace framework {

class FirstPersonCamera;
class PlayerInput;

// The on-screen touch interface as a whole (the touch-UI manager). While it
// is disabled no touch control feeds the input layer. Knows the player's
// input component, for the third-person toggle.
class TouchInterface final : public engine::Component {
    PARKOUR_COMPONENT(TouchInterface, engine::Component)

public:
    engine::Handle<PlayerInput> PlayerInputComponent;
    static void Reflect(engine::reflect::TypeBuilder<TouchInterface>& type);

    // True unless a touch interface exists and is disabled.
    static bool IsOn();
    void ToggleThirdPerson();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool m_CountedOff = false;
};

// Base of the touch controls: registered with the input layer while
// enabled. Touches are screen pixels; tests and the window layer drive
// them through TouchDown, TouchMove and TouchUp.
class TouchControl : public engine::Component, public engine::InputSource {
    PARKOUR_COMPONENT(TouchControl, engine::Component)

public:
    virtual void TouchDown(engine::Vector2 position);
    virtual void TouchMove(engine::Vector2 position);
    virtual void TouchUp();
    bool IsTouched() const { return m_Touched; }

    // Every enabled control on an active object, in the order they became
    // enabled (the window draws them from it instead of searching the scene).
    static const std::vector<TouchControl*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;

    engine::Vector2 m_TouchStart;
    engine::Vector2 m_TouchPosition;
    bool m_Touched = false;
};

// Movement stick feeding "Horizontal" and "Vertical" (-1..1).
class TouchJoystick final : public TouchControl {
    PARKOUR_COMPONENT(TouchJoystick, TouchControl)

public:
    enum class Type : int { Dynamic = 0, Fixed = 1, TouchPad = 2 };
    // Dynamic: centred where the thumb lands; Fixed: centred on Center;
    // TouchPad: the finger's motion each frame, not its place.
    Type JoystickType = Type::Fixed;
    engine::Vector2 Center{200.0f, 200.0f};
    float Radius = 100.0f;
    float DeadZone = 0.1f;

    static void Reflect(engine::reflect::TypeBuilder<TouchJoystick>& type);
    void SetJoystickType(Type type) { JoystickType = type; }
    engine::Vector2 GetValue() const { return m_Value; }

    void TouchDown(engine::Vector2 position) override;
    void Feed(engine::InputFeed& feed) override;

private:
    engine::Vector2 m_LastPad;
    engine::Vector2 m_Value;
};

// Look area feeding "Mouse X" and "Mouse Y" from finger motion. With an
// auto-pitch speed and a camera it levels the view (degrees per second)
// while the player moves and the pad is not touched.
class TouchLookPad final : public TouchControl {
    PARKOUR_COMPONENT(TouchLookPad, TouchControl)

public:
    engine::Vector2 RotationSensitivity{0.3f, 0.3f};
    float AutoPitchSpeed = 0.0f;
    engine::Handle<FirstPersonCamera> Camera;

    static void Reflect(engine::reflect::TypeBuilder<TouchLookPad>& type);
    void SetRotationSensitivity(float both) { RotationSensitivity = {both, both}; }

    void TouchDown(engine::Vector2 position) override;
    void Feed(engine::InputFeed& feed) override;
    // Auto-pitch, once the movement stick has fed this frame.
    void FeedLate(engine::InputFeed& feed) override;

private:
    engine::Vector2 m_LastFed;
};

// An on-screen button feeding one or more named buttons while touched.
class TouchButton final : public TouchControl {
    PARKOUR_COMPONENT(TouchButton, TouchControl)

public:
    std::vector<std::string> ButtonNames{"Jump"};
    // Shown on the button; empty shows the first button name.
    std::string Label;

    static void Reflect(engine::reflect::TypeBuilder<TouchButton>& type);
    const std::string& ShownLabel() const;
    void Press() { TouchDown(m_TouchPosition); }
    void Release() { TouchUp(); }
    void TouchDown(engine::Vector2 position) override;
    void Feed(engine::InputFeed& feed) override;

protected:
    void OnDisable() override;

private:
    // A tap that began and ended between two polls still presses once.
    bool m_TapPending = false;
};

} // namespace framework
