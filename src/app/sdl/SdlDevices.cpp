/*
 * Turns SDL events into the state of two input devices, keyboard with mouse and gamepad, and into
 * touches on the game's touch controls. HandleEvent gets the events meant for the game,
 * TrackPointer those the UI took, and NoteScheme remembers which kind of device was used last. A
 * finger, real or emulated by the left mouse button, is tied to a control when it goes down and
 * stays with it until it is lifted. Mouse events that SDL makes up from touches are skipped
 * throughout, because the finger events already carry them.
 */
#include "app/sdl/SdlDevices.h"

#include "app/sdl/ControlNames.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiRect.h"
#include "framework/TouchControls.h"

#include <string_view>

namespace app {

namespace {
// The emulated finger's id: real touch ids are small non-negative numbers.
constexpr SDL_FingerID kMouseFinger = -100;

// The range of a Sint16 is lopsided, so each side has its own divisor: -32768 gives exactly -1 and
// 32767 exactly 1.
float AxisValue(Sint16 raw) {
    return raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
}

// SDL counts y downwards from the top and the game upwards from the bottom: on a screen 720 high,
// y 20 becomes 700.
engine::Vector2 FromTop(float x, float y, engine::Vector2 screen) {
    return {x, screen.y - y};
}
} // namespace

SdlDevices::SdlDevices(const KeyBindings& bindings, bool touchEmulation)
    : m_Keyboard(bindings.keyboard), m_Gamepad(bindings.gamepad), m_TouchEmulation(touchEmulation) {
    m_Keyboard.SetLookScale(bindings.mouseLookScale);
    if (touchEmulation || std::string_view(SDL_GetPlatform()) == "Android") {
        m_Scheme = ControlScheme::Touch;
    }
    // Without game controller support the other devices work as usual; m_Controller just stays
    // null.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        for (int i = 0; i < SDL_NumJoysticks() && m_Controller == nullptr; ++i) {
            OpenController(i);
        }
    }
}

SdlDevices::~SdlDevices() {
    // Gives the mouse back to the desktop; this does nothing when it was not captured.
    SetPointerCaptured(false);
    if (m_Controller != nullptr) {
        SDL_GameControllerClose(m_Controller);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlDevices::Attach(engine::InputSystem& input) {
    // The input system is given pointers to members, so Detach must come before this object is
    // destroyed.
    input.AddSource(&m_Keyboard);
    input.AddSource(&m_Gamepad);
}

void SdlDevices::Detach(engine::InputSystem& input) {
    input.RemoveSource(&m_Keyboard);
    input.RemoveSource(&m_Gamepad);
}

void SdlDevices::OpenController(int deviceIndex) {
    // The first controller is kept. SDL also announces controllers that were present at the start,
    // and the null test keeps those events from opening a second one.
    if (m_Controller == nullptr && SDL_IsGameController(deviceIndex)) {
        m_Controller = SDL_GameControllerOpen(deviceIndex);
    }
}

void SdlDevices::TrackPointer(const SDL_Event& event, engine::Vector2 screen) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        // While captured, the mouse only reports movement that turns the view, so the pointer
        // stays where it was.
        if (event.motion.which != SDL_TOUCH_MOUSEID && !m_Captured) {
            const engine::Vector2 p = FromTop(static_cast<float>(event.motion.x),
                                              static_cast<float>(event.motion.y), screen);
            m_Keyboard.SetPointer(p.x, p.y, m_MouseDown);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            m_MouseDown = event.type == SDL_MOUSEBUTTONDOWN;
            const engine::Vector2 p = FromTop(static_cast<float>(event.button.x),
                                              static_cast<float>(event.button.y), screen);
            m_Keyboard.SetPointer(p.x, p.y, m_MouseDown);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The first finger down becomes the pointer and later ones are ignored until it is lifted.
        // Real ids are not negative, so -1 can stand for no finger.
        if (event.type == SDL_FINGERDOWN && m_PointerFinger < 0) {
            m_PointerFinger = event.tfinger.fingerId;
        }
        if (event.tfinger.fingerId != m_PointerFinger) {
            break;
        }
        const bool down = event.type != SDL_FINGERUP;
        // Finger positions are fractions of the window: on 1280 by 720, (0.25, 0.25) becomes (320,
        // 540), with y turned upwards.
        m_Keyboard.SetPointer(event.tfinger.x * screen.x, (1.0f - event.tfinger.y) * screen.y,
                              down);
        if (!down) {
            m_PointerFinger = -1;
        }
        break;
    }
    default:
        break;
    }
}

void SdlDevices::SetPointerCaptured(bool captured) {
    // The window loop calls this every frame; SDL is bothered only on a change.
    if (captured == m_Captured) {
        return;
    }
    m_Captured = captured;
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

void SdlDevices::ReleaseAll() {
    m_Keyboard.ReleaseAll();
    m_Gamepad.ReleaseAll();
    for (Finger& finger : m_Fingers) {
        if (finger.down) {
            // Goes through FingerUp so that the control hears of the release. That clears the slot
            // in place, so the loop over the fixed array goes on undisturbed.
            FingerUp(finger.id);
        }
    }
    m_MouseDown = false;
}

ControlScheme SchemeOfEvent(const SDL_Event& event, bool touchEmulation, ControlScheme current) {
    // Below this a stick is resting or drifting, not being used.
    constexpr int kStickUsed = 12000;
    switch (event.type) {
    case SDL_KEYDOWN:
        return ControlScheme::Keyboard;
    case SDL_MOUSEMOTION:
        // Under touch emulation the mouse is the finger, and moving it without a press says
        // nothing, just as a finger in the air would not.
        if (event.motion.which == SDL_TOUCH_MOUSEID || touchEmulation) {
            return current;
        }
        return ControlScheme::Keyboard;
    case SDL_MOUSEWHEEL:
        return event.wheel.which == SDL_TOUCH_MOUSEID ? current : ControlScheme::Keyboard;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID) {
            return current;
        }
        return touchEmulation ? ControlScheme::Touch : ControlScheme::Keyboard;
    case SDL_FINGERDOWN:
        return ControlScheme::Touch;
    case SDL_CONTROLLERBUTTONDOWN:
        return ControlScheme::Gamepad;
    case SDL_CONTROLLERAXISMOTION:
        return event.caxis.value > kStickUsed || event.caxis.value < -kStickUsed
                   ? ControlScheme::Gamepad
                   : current;
    default:
        return current;
    }
}

void SdlDevices::NoteScheme(const SDL_Event& event) {
    m_Scheme = SchemeOfEvent(event, m_TouchEmulation, m_Scheme);
}

void SdlDevices::HandleEvent(const SDL_Event& event, engine::Vector2 screen) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The control already holds 1 from the first press, so repeats add nothing.
        if (event.key.repeat == 0) {
            if (const char* name = KeyName(event.key.keysym.scancode)) {
                m_Keyboard.SetControl(name, event.type == SDL_KEYDOWN ? 1.0f : 0.0f);
            }
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            break; // the finger events carry it
        }
        if (m_Captured) {
            // Moving the mouse up looks up: "Mouse Y" grows upwards.
            m_Keyboard.AddLook(static_cast<float>(event.motion.xrel),
                               -static_cast<float>(event.motion.yrel));
        } else {
            const engine::Vector2 p = FromTop(static_cast<float>(event.motion.x),
                                              static_cast<float>(event.motion.y), screen);
            m_Keyboard.SetPointer(p.x, p.y, m_MouseDown);
            // Only a drag counts as a finger moving; with the button up there is no emulated
            // finger.
            if (m_TouchEmulation && m_MouseDown) {
                FingerMove(kMouseFinger, p);
            }
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const engine::Vector2 p =
            FromTop(static_cast<float>(event.button.x), static_cast<float>(event.button.y), screen);
        // Only the left button moves the pointer or acts as a finger. The middle and right buttons
        // stay mouse buttons even under touch emulation.
        if (event.button.button == SDL_BUTTON_LEFT) {
            m_MouseDown = down;
            m_Keyboard.SetPointer(p.x, p.y, down);
            if (m_TouchEmulation) {
                if (down) {
                    FingerDown(kMouseFinger, p, screen);
                } else {
                    FingerUp(kMouseFinger);
                }
                break; // an emulated finger is not also a mouse button
            }
        }
        if (const char* name = MouseButtonName(event.button.button)) {
            m_Keyboard.SetControl(name, down ? 1.0f : 0.0f);
        }
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const engine::Vector2 p{event.tfinger.x * screen.x, (1.0f - event.tfinger.y) * screen.y};
        // The same call the window loop makes for touches the UI took, so the pointer finger is
        // followed across both routes.
        TrackPointer(event, screen);
        if (event.type == SDL_FINGERDOWN) {
            FingerDown(event.tfinger.fingerId, p, screen);
        } else if (event.type == SDL_FINGERMOTION) {
            FingerMove(event.tfinger.fingerId, p);
        } else {
            FingerUp(event.tfinger.fingerId);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device SDL gives the device index, for a removed one the instance id, which
        // is why the case below compares ids.
        OpenController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (m_Controller != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                           m_Controller)) == event.cdevice.which) {
            SDL_GameControllerClose(m_Controller);
            m_Controller = nullptr;
            // No release events will come from an unplugged controller, so a held button or stick
            // would otherwise stay on.
            m_Gamepad.ReleaseAll();
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const char* name =
                GamepadButtonName(static_cast<SDL_GameControllerButton>(event.cbutton.button))) {
            m_Gamepad.SetControl(name, event.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (const char* name =
                GamepadAxisName(static_cast<SDL_GameControllerAxis>(event.caxis.axis))) {
            float value = AxisValue(event.caxis.value);
            // A resting stick is never exactly centred.
            if (value > -0.15f && value < 0.15f) {
                value = 0.0f;
            }
            m_Gamepad.SetControl(name, value);
        }
        break;
    default:
        break;
    }
}

// Returns null when no active control lies under the position. The list is a member so that its
// memory is reused from touch to touch.
framework::TouchControl* SdlDevices::ControlAt(engine::Vector2 position, engine::Vector2 screen) {
    m_Controls.clear();
    engine::GameObject::FindObjectsOfType<framework::TouchControl>(m_Controls);
    framework::TouchControl* best = nullptr;
    float bestArea = 0.0f;
    for (framework::TouchControl* control : m_Controls) {
        if (!control->IsActiveAndEnabled()) {
            continue;
        }
        engine::ui::Rect rect;
        const auto* stick = dynamic_cast<const framework::TouchJoystick*>(control);
        // A stick that has a UiRect is laid out like any other control and uses that rectangle
        // instead.
        if (stick != nullptr && control->GetComponent<engine::ui::UiRect>() == nullptr) {
            // A stick placed by its centre reaches a little beyond its radius.
            const float reach = stick->Radius * 1.5f;
            // The area is a square around the centre: a radius of 100 gives a reach of 150 and a
            // side of 300.
            rect = {stick->Center.x - reach, stick->Center.y - reach, 2 * reach, 2 * reach};
        } else {
            rect = engine::ui::ComputeScreenRect(*control->GetGameObject(), screen);
        }
        // The smallest control under the finger wins: buttons sit on look pads.
        const float area = rect.width * rect.height;
        // On equal areas the control found first stays.
        if (rect.Contains(position) && (best == nullptr || area < bestArea)) {
            best = control;
            bestArea = area;
        }
    }
    return best;
}

// Takes the first free slot, even when no control was hit, so the finger is known as down but
// sliding onto a button later does not press it. With all ten slots in use a further finger is
// ignored.
void SdlDevices::FingerDown(SDL_FingerID id, engine::Vector2 position, engine::Vector2 screen) {
    for (Finger& finger : m_Fingers) {
        if (!finger.down) {
            finger.id = id;
            finger.down = true;
            finger.control = ControlAt(position, screen);
            if (framework::TouchControl* control = finger.control.Get()) {
                control->TouchDown(position);
            }
            return;
        }
    }
}

void SdlDevices::FingerMove(SDL_FingerID id, engine::Vector2 position) {
    for (Finger& finger : m_Fingers) {
        if (finger.down && finger.id == id) {
            // The control from the first touch is kept, with no new hit test, so a stick still
            // follows a finger that has left its area. Null covers a finger that hit nothing.
            if (framework::TouchControl* control = finger.control.Get()) {
                control->TouchMove(position);
            }
        }
    }
}

void SdlDevices::FingerUp(SDL_FingerID id) {
    for (Finger& finger : m_Fingers) {
        if (finger.down && finger.id == id) {
            if (framework::TouchControl* control = finger.control.Get()) {
                control->TouchUp();
            }
            // Frees the slot for the next finger and drops the link to the control. An id without
            // a slot, such as a finger whose press the UI took, changes nothing.
            finger = Finger{};
        }
    }
}

} // namespace app
