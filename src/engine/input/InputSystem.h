#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Runtime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a device hands the input layer during a poll. Buttons and axes are
// named; several devices may feed the same name (buttons are or-ed, axes
// summed and clamped to -1..1, except look axes which are deltas).
class InputFeed {
public:
    void PressButton(std::string_view name);
    void AddAxis(std::string_view name, float value);
    // The primary pointer (first touch or the mouse), screen pixels.
    void SetPointer(Vector2 position, bool down);

private:
    friend class InputSystem;
    explicit InputFeed(class InputSystem& system) : m_System(system) {}
    InputSystem& m_System;
};

// A device or on-screen control that feeds named buttons and axes. Fed once
// per frame, in registration order, on the main thread; it must not add or
// remove sources from inside Feed.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Feed(InputFeed& feed) = 0;
    // Called after every source has fed this poll, so the frame's buttons
    // and axes read complete whatever the registration order (a look pad
    // that levels the view while the stick moves the player).
    virtual void FeedLate(InputFeed& /*feed*/) {}
};

// The device-independent input layer: polls every source at the start of a
// frame's input phase and keeps this frame's and the last frame's state.
// One per runtime; Current() is the live one (null when none was created).
class InputSystem final : public FrameSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem* Current();

    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);

    // Runs one poll now (the runtime calls it each frame).
    void PollInput() override;

    // Name ids are stable for the life of the system; interning allocates
    // only the first time a name is seen.
    int ButtonId(std::string_view name);
    int AxisId(std::string_view name);

    bool Held(int button) const { return m_Held[button] != 0; }
    bool Pressed(int button) const { return m_Held[button] != 0 && m_WasHeld[button] == 0; }
    bool Released(int button) const { return m_Held[button] == 0 && m_WasHeld[button] != 0; }
    float Axis(int axis) const { return m_Axes[axis]; }
    Vector2 PointerPosition() const { return m_Pointer; }
    bool PointerHeld() const { return m_PointerDown; }
    bool PointerPressed() const { return m_PointerDown && !m_PointerWasDown; }
    bool PointerReleased() const { return !m_PointerDown && m_PointerWasDown; }

private:
    friend class InputFeed;
    static int Intern(std::vector<std::string>& names, std::string_view name);

    std::vector<InputSource*> m_Sources;
    std::vector<std::string> m_ButtonNames;
    std::vector<std::string> m_AxisNames;
    std::vector<uint8_t> m_Held;
    std::vector<uint8_t> m_WasHeld;
    std::vector<float> m_Axes;
    Vector2 m_Pointer;
    bool m_PointerDown = false;
    bool m_PointerWasDown = false;
    bool m_PointerFed = false;
};

// Game-facing queries by name. Without an input system everything reads
// released and zero.
class Input {
public:
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // Held, pressed this frame or released this frame: a touch button counts
    // as active in the frame it is let go, too.
    static bool GetButtonAny(std::string_view name);
    // "Vertical" and "Horizontal": -1, 0 or 1 for digital devices; "Mouse X"
    // and "Mouse Y": this frame's look delta.
    static float GetAxisRaw(std::string_view name);
    static Vector2 GetPointerPosition();
    static bool GetPointer();
    static bool GetPointerDown();
    static bool GetPointerUp();
};

} // namespace engine
