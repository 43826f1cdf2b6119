/*
 * Turns finger positions into the same named axes and buttons that other input uses. The touch
 * calls only record state; the input layer then collects it through Feed, and FeedLate adds input
 * that depends on what was fed before. Enabled controls sit both in the input layer's sources and
 * in a shared list for drawing. A shared count of disabled interfaces gates the feeding of them
 * all.
 */
#include "framework/TouchControls.h"

#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/time/Time.h"
#include "framework/FirstPersonCamera.h"
#include "framework/PlayerInput.h"

#include <algorithm>

namespace framework {

namespace {
// Number of touch interfaces currently disabled. Zero means touch is on, which also covers a scene
// that has no interface at all.
int g_InterfacesOff = 0;
// Look-pad pixels to look-axis units: a 100 pixel swipe at sensitivity 1
// turns as far as 10 units of mouse motion.
constexpr float kPixelsToLook = 0.1f;

// Room for every control of a scene, made before any scene runs: showing
// the controls mid-level must not allocate.
std::vector<TouchControl*> MakeControlList() {
    std::vector<TouchControl*> list;
    list.reserve(64);
    return list;
}

std::vector<TouchControl*>& EnabledControls() {
    static std::vector<TouchControl*> list = MakeControlList();
    return list;
}
} // namespace

void TouchInterface::Reflect(engine::reflect::TypeBuilder<TouchInterface>& type) {
    type.Field("PlayerInput", &TouchInterface::PlayerInputComponent);
}

bool TouchInterface::IsOn() {
    return g_InterfacesOff == 0;
}

void TouchInterface::ToggleThirdPerson() {
    if (PlayerInput* input = PlayerInputComponent.Get()) {
        input->ToggleThirdPerson();
    }
}

void TouchInterface::OnEnable() {
    // An interface is counted at most once, and its first enabling, with nothing counted, leaves
    // the number alone. Without the flag that first call would bring the count to -1 and IsOn
    // would read false.
    if (m_CountedOff) {
        --g_InterfacesOff;
        m_CountedOff = false;
    }
}

void TouchInterface::OnDisable() {
    if (!m_CountedOff) {
        ++g_InterfacesOff;
        m_CountedOff = true;
    }
}

void TouchInterface::OnDestroy() {
    OnEnable(); // a destroyed interface no longer holds touch off
}

const std::vector<TouchControl*>& TouchControl::Enabled() {
    return EnabledControls();
}

void TouchControl::OnEnable() {
    if (engine::InputSystem* input = engine::InputSystem::Current()) {
        input->AddSource(this);
    }
    EnabledControls().push_back(this);
}

void TouchControl::OnDisable() {
    if (engine::InputSystem* input = engine::InputSystem::Current()) {
        input->RemoveSource(this);
    }
    // The list holds plain pointers, so a control has to leave it before it goes away.
    std::erase(EnabledControls(), this);
    // Ends the touch here, since the finger may lift while the control is disabled; otherwise it
    // would come back still held.
    m_Touched = false;
}

void TouchControl::TouchDown(engine::Vector2 position) {
    m_TouchStart = position;
    m_TouchPosition = position;
    m_Touched = true;
}

void TouchControl::TouchMove(engine::Vector2 position) {
    m_TouchPosition = position;
}

void TouchControl::TouchUp() {
    m_Touched = false;
}

void TouchJoystick::Reflect(engine::reflect::TypeBuilder<TouchJoystick>& type) {
    type.Field("JoystickType", &TouchJoystick::JoystickType)
        .Field("Center", &TouchJoystick::Center)
        .Field("Radius", &TouchJoystick::Radius)
        .Field("DeadZone", &TouchJoystick::DeadZone);
}

void TouchJoystick::TouchDown(engine::Vector2 position) {
    TouchControl::TouchDown(position);
    // Starting from the landing point makes the first TouchPad reading zero instead of a jump from
    // the previous touch.
    m_LastPad = position;
}

void TouchJoystick::Feed(engine::InputFeed& feed) {
    // Cleared before the early return, so GetValue reads zero once the finger lifts or touch is
    // switched off. The Radius test also guards the division below.
    m_Value = {};
    if (!m_Touched || !TouchInterface::IsOn() || Radius <= 0.0f) {
        return;
    }
    engine::Vector2 offset;
    switch (JoystickType) {
    case Type::Dynamic:
        offset = m_TouchPosition - m_TouchStart;
        break;
    case Type::Fixed:
        offset = m_TouchPosition - Center;
        break;
    case Type::TouchPad:
        // Measures motion since the last Feed, so a finger resting on the pad gives zero.
        offset = m_TouchPosition - m_LastPad;
        m_LastPad = m_TouchPosition;
        break;
    }
    // With Radius 100, an offset of (60, 0) gives 0.6 and (150, 0) is cut to 1. The clamp works on
    // the length, so diagonals don't exceed 1 either.
    engine::Vector2 value = engine::Vector2::ClampMagnitude(offset / Radius, 1.0f);
    // The dead zone tests the length, not each axis: with 0.1, an offset of 5 pixels at Radius 100
    // reads zero. Values beyond it are not rescaled, so 0.11 stays 0.11.
    if (value.Magnitude() < DeadZone) {
        value = {};
    }
    m_Value = value;
    feed.AddAxis("Horizontal", value.x);
    feed.AddAxis("Vertical", value.y);
}

void TouchLookPad::Reflect(engine::reflect::TypeBuilder<TouchLookPad>& type) {
    type.Field("RotationSensitivity", &TouchLookPad::RotationSensitivity)
        .Field("AutoPitchSpeed", &TouchLookPad::AutoPitchSpeed)
        .Field("Camera", &TouchLookPad::Camera);
}

void TouchLookPad::TouchDown(engine::Vector2 position) {
    TouchControl::TouchDown(position);
    m_LastFed = position;
}

void TouchLookPad::Feed(engine::InputFeed& feed) {
    if (!TouchInterface::IsOn()) {
        return;
    }
    if (m_Touched) {
        // Feeds only the motion since the previous Feed. At sensitivity 0.3, a 50 pixel move adds
        // 50 x 0.3 x 0.1 = 1.5 to the axis.
        const engine::Vector2 delta = m_TouchPosition - m_LastFed;
        m_LastFed = m_TouchPosition;
        feed.AddAxis("Mouse X", delta.x * RotationSensitivity.x * kPixelsToLook);
        feed.AddAxis("Mouse Y", delta.y * RotationSensitivity.y * kPixelsToLook);
    }
}

void TouchLookPad::FeedLate(engine::InputFeed& feed) {
    if (m_Touched || !TouchInterface::IsOn()) {
        return;
    }
    FirstPersonCamera* camera = Camera.Get();
    // The sensitivity is a divisor below, so zero has to leave here.
    if (AutoPitchSpeed <= 0.0f || camera == nullptr || camera->MouseSensitivity.y == 0.0f) {
        return;
    }
    const float pitch = camera->GetRotation().x;
    // A pitch within 0.01 degrees counts as level. The "Vertical" axis must already hold this
    // frame's stick value, which is why this runs in FeedLate; sideways movement alone doesn't
    // level the view.
    if (engine::Mathf::Abs(pitch) < 0.01f || engine::Input::GetAxisRaw("Vertical") == 0.0f) {
        return;
    }
    // Degrees this frame toward level, as a look delta the camera scales back.
    const float step = engine::Mathf::Min(engine::Mathf::Abs(pitch),
                                          AutoPitchSpeed * 60.0f * engine::Time::GetDeltaTime());
    // With AutoPitchSpeed 0.5 and a 0.02 second frame the step is 0.6, but at a pitch of 0.4 it is
    // cut to 0.4 so the view stops at level instead of swinging past. Dividing by the sensitivity
    // cancels the camera's own scaling: 0.6 at sensitivity 2 is fed as 0.3.
    feed.AddAxis("Mouse Y", engine::Mathf::Sign(pitch) * step / camera->MouseSensitivity.y);
}

void TouchButton::Reflect(engine::reflect::TypeBuilder<TouchButton>& type) {
    type.Field("ButtonNames", &TouchButton::ButtonNames).Field("Label", &TouchButton::Label);
}

const std::string& TouchButton::ShownLabel() const {
    static const std::string none;
    // A set Label wins. The shared empty string is returned when there are no button names either,
    // so front() below is reached only with a non-empty list.
    if (!Label.empty() || ButtonNames.empty()) {
        return Label.empty() ? none : Label;
    }
    return ButtonNames.front();
}

void TouchButton::TouchDown(engine::Vector2 position) {
    TouchControl::TouchDown(position);
    m_TapPending = true;
}

void TouchButton::OnDisable() {
    TouchControl::OnDisable();
    // A tap not yet fed is dropped, so it can't press the button when the control is enabled
    // again.
    m_TapPending = false;
}

void TouchButton::Feed(engine::InputFeed& feed) {
    const bool tapped = m_TapPending;
    // Consumed before the checks, so a tap made while touch is off is lost instead of firing
    // later. If a finger lands and lifts between two Feeds, m_Touched is false but tapped is true,
    // which gives one press.
    m_TapPending = false;
    if ((!m_Touched && !tapped) || !TouchInterface::IsOn()) {
        return;
    }
    for (const std::string& name : ButtonNames) {
        feed.PressButton(name);
    }
}

} // namespace framework
