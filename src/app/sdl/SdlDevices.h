#pragma once

#include "app/run/KeyBindingsFile.h"
#include "app/ui/ControlLabels.h"
#include "engine/input/ControlDevice.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Handle.h"

#include <SDL.h>

#include <array>
#include <vector>

namespace framework {
class TouchControl;
}

namespace app {

// The desktop and phone devices: SDL keyboard and mouse, the first game
// controller, and touch fingers routed to the framework's touch controls.
// With touch emulation the left mouse button is a finger. Positions reach
// the game as pixels from the window's lower-left corner.
class SdlDevices {
public:
    SdlDevices(const KeyBindings& bindings, bool touchEmulation);
    ~SdlDevices();
    SdlDevices(const SdlDevices&) = delete;
    SdlDevices& operator=(const SdlDevices&) = delete;

    // Registers the devices with the input layer (and removes them again).
    void Attach(engine::InputSystem& input);
    void Detach(engine::InputSystem& input);

    // One SDL event; windowSize is the window's size in pixels.
    void HandleEvent(const SDL_Event& event, engine::Vector2 windowSize);
    // Keeps the game's pointer (left mouse button, first finger) up to date
    // for an event the UI took, so a swipe that starts on a widget still
    // reaches the game. Touches no control and no button.
    void TrackPointer(const SDL_Event& event, engine::Vector2 windowSize);
    // Captured: the pointer is hidden and its motion turns the view.
    void SetPointerCaptured(bool captured);
    bool IsPointerCaptured() const { return m_Captured; }
    // Lets go of every key, button and finger (focus lost, pause).
    void ReleaseAll();
    bool IsTouchEmulation() const { return m_TouchEmulation; }

    // The device the player used last: a finger (or the emulated one)
    // makes it touch, a key, a mouse move or click keyboard, a gamepad
    // button or a stick pushed past its drift gamepad. Call for every event,
    // before the UI takes it. Touch emulation and phones start on touch.
    void NoteScheme(const SDL_Event& event);
    ControlScheme ActiveScheme() const { return m_Scheme; }

private:
    struct Finger {
        SDL_FingerID id = 0;
        bool down = false;
        engine::Handle<framework::TouchControl> control;
    };

    void FingerDown(SDL_FingerID id, engine::Vector2 position, engine::Vector2 screen);
    void FingerMove(SDL_FingerID id, engine::Vector2 position);
    void FingerUp(SDL_FingerID id);
    framework::TouchControl* ControlAt(engine::Vector2 position, engine::Vector2 screen);
    void OpenController(int deviceIndex);

    engine::ControlDevice m_Keyboard;
    engine::ControlDevice m_Gamepad;
    SDL_GameController* m_Controller = nullptr;
    std::array<Finger, 10> m_Fingers;
    std::vector<framework::TouchControl*> m_Controls; // reused for hit tests
    bool m_TouchEmulation = false;
    bool m_Captured = false;
    bool m_MouseDown = false;
    SDL_FingerID m_PointerFinger = -1; // the finger that is the pointer
    ControlScheme m_Scheme = ControlScheme::Keyboard;
};

// The scheme an event shows the player is on; current when it says nothing
// (window events, a resting stick, a finger's mouse echo).
ControlScheme SchemeOfEvent(const SDL_Event& event, bool touchEmulation, ControlScheme current);

} // namespace app
