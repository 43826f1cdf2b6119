// Dash and ground slide of ac_FPParkour.
#include "engine/input/InputSystem.h"
#include "engine/time/Time.h"
#include "framework/CharacterMotor.h"
#include "framework/FirstPersonCamera.h"
#include "game/parkour/ac_FPParkour.h"
#include "game/parkour/ac_FPParkourEventHandler.h"

namespace game {

using engine::Vector3;

// Tells a tap of Run from a hold. The timer grows while the button is down, and the release
// decides: with a DashSensitivtiy of 0.2, letting go after 0.12 s asks for a dash and after 0.5 s
// does not.
void ac_FPParkour::InputDash() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    if (engine::Input::GetButton("Run")) {
        m_DashInputTimer += engine::Time::GetDeltaTime();
        return;
    }
    if (hub != nullptr) {
        if (engine::Input::GetButtonUp("Run") && m_DashInputTimer <= DashSensitivtiy) {
            hub->Dash.TryStart();
        } else {
            // Reached on any call with Run up that is not a short release, so a dash is asked to
            // stop on the call after the one that started it.
            hub->Dash.TryStop();
        }
    }
    // Cleared only after the release test has read it.
    m_DashInputTimer = 0.0f;
}

bool ac_FPParkour::CanStart_Dash() {
    if (m_CurrentDash <= 0) {
        return false;
    }
    // False from OnStart_Dash() until OnStop_Dash().
    if (!m_MotorDashDone) {
        return false;
    }
    if (engine::Time::GetTime() < m_CanDashAgain) {
        return false;
    }
    // The push follows the move direction, so a dash without one would spend a charge for nothing.
    if (engine::Input::GetAxisRaw("Vertical") == 0.0f &&
        engine::Input::GetAxisRaw("Horizontal") == 0.0f) {
        return false;
    }
    if (m_IsHanging) {
        return false;
    }
    if (m_Dashing) {
        return false;
    }
    if (m_IsWallRunning) {
        return false;
    }
    return !m_IsLedgeGrabbing;
}

void ac_FPParkour::OnStart_Dash() {
    m_Dashing = true;
    m_MotorDashDone = false;
    --m_CurrentDash;
    framework::CharacterMotor* motor = m_Controller.Get();
    if (motor == nullptr) {
        return;
    }
    const engine::Vector2 move = motor->GetMoveVector();
    // Move x is sideways and y is forward, so y goes to the z axis before the body's rotation
    // turns the vector into world space.
    const Vector3 direction = GetTransform()->GetRotation() * Vector3{move.x, 0.0f, move.y};
    motor->AddSoftForce(direction * MotorDashForce, 5.0f);
}

void ac_FPParkour::OnStop_Dash() {
    m_MotorDashDone = true;
    m_Dashing = false;
    // Counted from the end of the dash: stopping at 10.0 with a DashCooldown of 2 allows the next
    // from 12.0.
    m_CanDashAgain = engine::Time::GetTime() + DashCooldown;
}

// Gives back one charge at a time up to DashCount. DashRecoverSpeed is a time in seconds, so a
// larger value is slower: at 3, two spent charges take about 6 s.
void ac_FPParkour::UpdateDash() {
    if (m_CurrentDash > DashCount) {
        m_CurrentDash = DashCount; // the setting was lowered
        m_DashTimer = 0.0f;
    } else if (m_CurrentDash >= DashCount) {
        // full
    } else if (m_DashTimer >= DashRecoverSpeed) {
        ++m_CurrentDash;
        m_DashTimer = 0.0f;
    } else {
        m_DashTimer += engine::Time::GetDeltaTime();
    }
}

// Compares Grounded() with the remembered grounded flag to find the moment of landing, then sets a
// due time that CoolDownAfterJump() waits for. Landing at 10.0 allows slides from 11.0; leaving
// the ground at 10.5 cancels that, and the next landing starts a new second.
void ac_FPParkour::InputGroundSlide() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    const bool onGround = Grounded();
    if (!onGround) {
        grounded = false;
        canSlide = false;
        m_CoolDownPending = false; // leaving the ground cancels the cool-down
    }
    if (onGround && !grounded) {
        m_CoolDownDue = engine::Time::GetTimeAsDouble() + 1.0;
        m_CoolDownPending = true;
        grounded = true;
    }
    // Checked only here so that landings are tracked without a handler too.
    if (hub == nullptr) {
        return;
    }
    if (engine::Input::GetButton("Crouch")) {
        // Asked on each call while Crouch is held, so a slide can begin as soon as its conditions
        // are met.
        hub->GroundSlide.TryStart();
        hub->WallHang.TryStop();
    } else {
        hub->GroundSlide.Stop();
    }
}

engine::Sequence ac_FPParkour::CoolDownAfterJump() {
    // One sequence for the component's enabled life, so a landing starts no
    // new coroutine (and allocates nothing): it waits for a landing's 1 s to
    // pass, then allows slides.
    while (true) {
        co_await engine::WaitUntil{[this] {
            // The same tolerance as timed waits: summed frame times land a
            // hair under whole seconds.
            return m_CoolDownPending && engine::Time::GetTimeAsDouble() + 1e-4 >= m_CoolDownDue;
        }};
        // Cleared so that the next wait lasts until another landing; otherwise its condition would
        // still be true at once.
        m_CoolDownPending = false;
        canSlide = true;
    }
}

bool ac_FPParkour::CanStart_GroundSlide() {
    // The build-up is earned in UpdateGroundSliding() by moving fast enough beforehand.
    if (m_GroundSlideBuildup < MinBuildUp) {
        return false;
    }
    if (engine::Time::GetTime() < m_CanGroundslideAgain) {
        return false;
    }
    // Only full forward input passes: a stick at 0.9 is refused, and so is backward.
    if (engine::Input::GetAxisRaw("Vertical") != 1.0f) {
        return false;
    }
    if (!Grounded()) {
        return false;
    }
    return canSlide;
}

void ac_FPParkour::OnStart_GroundSlide() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    hub->Run.Stop();
    m_GroundSliding = true;
    framework::CharacterMotor* motor = m_Controller.Get();
    // Direction and view rotation are stored once here; UpdateGroundSliding() holds the body and
    // the view limits to them for the whole slide.
    m_GroundSlideLookDirection =
        motor != nullptr ? motor->GetTransform()->Forward() : GetTransform()->Forward();
    m_CachedRotation = hub->Rotation.Get();
    if (motor != nullptr) {
        motor->AddSoftForce(GetTransform()->Forward() * MotorGroundSlideForce, 10.0f);
    }
}

void ac_FPParkour::OnStop_GroundSlide() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    hub->Run.Stop();
    m_GroundSliding = false;
    // The cool-down runs from the end of the slide, not its start.
    m_CanGroundslideAgain = engine::Time::GetTime() + GroundSlideCooldown;
    m_CachedRotation = hub->Rotation.Get();
}

void ac_FPParkour::UpdateGroundSliding() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    if (hub == nullptr) {
        return;
    }
    const bool sliding = hub->GroundSlide.Active();
    // Counts unbroken time above MinSpeedToBuildup. A single slower call sets it back to 0, and so
    // does sliding, so each slide needs a new run-up.
    if (!sliding && Speed() > MinSpeedToBuildup) {
        m_GroundSlideBuildup += engine::Time::GetDeltaTime();
    } else {
        m_GroundSlideBuildup = 0.0f;
    }
    if (!sliding) {
        return;
    }
    // The body keeps its start direction; the view may turn within limits.
    TurnBodyTo(m_GroundSlideLookDirection);
    if (framework::FirstPersonCamera* camera = m_Camera.Get()) {
        // Centred on the yaw at the slide's start: 30 degrees gives a range from -90 to 150.
        camera->RotationYawLimit = {m_CachedRotation.y - 120.0f, m_CachedRotation.y + 120.0f};
    }
    // Ends a slide that has become too slow even while Crouch is still held.
    if (Speed() < GroundSlideSpeedMinimum) {
        hub->GroundSlide.Stop();
    }
}

} // namespace game
