// Double jump, wall jump and wall hang of ac_FPParkour.
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "framework/CharacterMotor.h"
#include "framework/FirstPersonCamera.h"
#include "game/parkour/ParkourGeometry.h"
#include "game/parkour/ac_FPParkour.h"
#include "game/parkour/ac_FPParkourEventHandler.h"

namespace game {

using engine::Vector3;

namespace {

// "Untagged" is never ignored; an empty record has no object and so no tag.
bool IgnoredByTag(const std::string& ignoreTag, const engine::RaycastHit& hit) {
    return !ignoreTag.empty() && hit.gameObject != nullptr &&
           hit.gameObject->CompareTag(ignoreTag) && ignoreTag != "Untagged";
}

} // namespace

// A press tries the ledge grab first and then the wall jump, and CanStart_WallJump refuses while a
// ledge is in reach, so near a ledge the grab wins. Letting go of the button asks the wall jump to
// stop, and that stop gives the motor its jump back.
void ac_FPParkour::InputJump() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    if (hub == nullptr) {
        return;
    }
    if (engine::Input::GetButtonDown("Jump")) {
        hub->LedgeGrab.TryStart();
        hub->WallJump.TryStart();
    } else if (engine::Input::GetButtonUp("Jump")) {
        hub->WallJump.TryStop();
    }
}

void ac_FPParkour::CheckWallJump(const engine::RaycastHit& hit) {
    if (IgnoredByTag(IgnoreWallJumpTag, hit)) {
        return;
    }
    if (Grounded()) {
        m_WallJumpAble = false;
        return;
    }
    if (!parkour::IsNearVertical(hit.normal)) {
        return;
    }
    m_WallJumpAble = true;
    m_WallJumpHitNormal = hit.normal;
    // A wall within jumping reach takes the double jump away, so one press cannot mean both.
    // OnStop_WallJump and OnStop_WallRun give it back with a full count.
    m_DoubleJumpAble = false;
}

bool ac_FPParkour::CanStart_WallJump() {
    if (!MotorJumpDone()) {
        return false;
    }
    if (!m_WallJumpAble) {
        return false;
    }
    // A zero normal passes the near-vertical test, because its y of 0 lies between -0.1 and 0.1,
    // so it is turned away here. Launching along it would give no push off the wall.
    if (parkour::SameVector(m_WallJumpHitNormal, Vector3{})) {
        return false;
    }
    if (m_LedgeGrabable) {
        return false;
    }
    return !Grounded();
}

void ac_FPParkour::OnStart_WallJump() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    framework::CharacterMotor* motor = m_Controller.Get();
    hub->Jump.Stop();
    hub->WallHang.Stop();
    // Stopping the wall run goes through OnStop_WallRun, which changes several of the flags set
    // below. The stops therefore come first, so that the values of the wall jump are the ones that
    // last.
    hub->WallRun.Stop();
    if (motor != nullptr) {
        // Until OnStop_WallJump sets this back, MotorJumpDone refuses both a further wall jump and
        // a double jump.
        motor->SetJumpDone(false);
    }
    m_CanWallHang = false;
    m_MotorWallJumpDone = false;
    m_WallJumpAble = false;
    // The forward part grows with the run-up: a local forward speed of 6 gives 0.6 of
    // WallJumpForwardForce, standing still gives none, and moving backwards turns it against the
    // view. It has to be read before Launch changes the velocity.
    const float f = 0.1f * GetLocalVelocity().z;
    Vector3 cameraForward = GetTransform()->Forward();
    if (const framework::FirstPersonCamera* camera = m_Camera.Get()) {
        cameraForward = camera->GetCameraTransform()->Forward();
    }
    if (motor != nullptr) {
        motor->Launch(m_WallJumpHitNormal * WallJumpForce +
                      cameraForward * (f * WallJumpForwardForce) +
                      Vector3{0.0f, WallJumpUpForce, 0.0f});
    }
}

void ac_FPParkour::OnStop_WallJump() {
    if (framework::CharacterMotor* motor = m_Controller.Get()) {
        motor->SetJumpDone(true);
    }
    m_CanWallHang = false;
    m_MotorWallJumpDone = true;
    m_WallJumpAble = false;
    m_DoubleJumpAble = true;
    m_currentDoubleJump = DoubleJumpCount;
}

bool ac_FPParkour::CanStart_DoubleJump() {
    if (m_WallJumpAble) {
        return false;
    }
    if (!m_MotorDoubleJumpDone) {
        return false;
    }
    if (!m_DoubleJumpAble) {
        return false;
    }
    // The count is what limits the jumps made in one flight. With DoubleJumpCount at 2, two starts
    // bring it to 0 and a third is refused here until a landing, a wall run or a wall jump refills
    // it.
    if (m_currentDoubleJump < 1) {
        return false;
    }
    if (Grounded()) {
        return false;
    }
    if (!MotorJumpDone()) {
        return false;
    }
    if (!m_MotorWallJumpDone) {
        return false;
    }
    if (m_IsWallHanging) {
        return false;
    }
    if (m_IsLedgeGrabbing) {
        return false;
    }
    return !m_IsWallRunning;
}

void ac_FPParkour::OnStart_DoubleJump() {
    framework::CharacterMotor* motor = m_Controller.Get();
    m_DoubleJumpAble = false;
    // This also holds back the ordinary jump, since CanStart_Jump waits for the same flag.
    // OnStop_DoubleJump sets it again but leaves the count as it is.
    m_MotorDoubleJumpDone = false;
    --m_currentDoubleJump;
    if (motor == nullptr) {
        return;
    }
    motor->LaunchUp(DoubleJumpForce);
    const engine::Vector2 move = motor->GetMoveVector();
    // The stick's y becomes the z of a flat vector, which the body's rotation then turns into
    // world space, so the push follows the stick and not the view's pitch.
    const Vector3 direction = GetTransform()->GetRotation() * Vector3{move.x, 0.0f, move.y};
    motor->AddForce(direction * DoubleJumpForwardForce);
}

void ac_FPParkour::OnStop_DoubleJump() {
    m_MotorDoubleJumpDone = true;
    m_DoubleJumpAble = true;
}

void ac_FPParkour::InputWallHang() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    if (hub == nullptr || !engine::Input::GetButtonDown("Zoom")) {
        return;
    }
    if (m_IsWallHanging) {
        hub->WallHang.TryStop();
    } else {
        hub->WallHang.TryStart();
    }
}

void ac_FPParkour::CheckWallHang(const engine::RaycastHit& hit) {
    if (IgnoredByTag(IgnoreWallHangTag, hit)) {
        return;
    }
    // A wall facing the same way as the last one recorded grants no new hang. Once a hang has used
    // up m_CanWallHang, it takes a wall facing another way, or the start of a wall run, to grant
    // the next.
    if (parkour::SameVector(hit.normal, m_WallHangHitNormal)) {
        return;
    }
    if (Grounded()) {
        m_CanWallHang = false;
        return;
    }
    if (!parkour::IsNearVertical(hit.normal)) {
        return;
    }
    m_CanWallHang = true;
    m_WallHangHitNormal = hit.normal;
}

bool ac_FPParkour::CanStart_WallHang() {
    if (Grounded()) {
        return false;
    }
    if (!m_CanWallHang) {
        return false;
    }
    return !m_IsWallHanging;
}

void ac_FPParkour::OnStart_WallHang() {
    // The wall run's stop clears the wall-jump flag, so it stops first:
    // a hang taken from a wall run must still allow the jump off.
    if (ac_FPParkourEventHandler* hub = m_Player.Get()) {
        hub->WallRun.Stop();
    }
    m_IsWallHanging = true;
    m_CanWallHang = false;
    m_WallJumpAble = true;
    if (framework::CharacterMotor* motor = m_Controller.Get()) {
        motor->Stop();
    }
}

// Counts the hang in physics steps. With WallHangDuration at 4 and LosingGripStart at 0.75, the
// gravity modifier changes once the timer reaches 3 seconds and the hang is asked to stop at 4. As
// the timer is carried over between hangs, a second short hang can begin with the grip already
// going.
void ac_FPParkour::UpdateWallHang() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    if (hub == nullptr || !hub->WallHang.Active()) {
        return;
    }
    if (m_WallHangTimer >= WallHangDuration * LosingGripStart) {
        if (framework::CharacterMotor* motor = m_Controller.Get()) {
            motor->SetGravityModifier(LosingGripGravity);
        }
    }
    if (m_WallHangTimer >= WallHangDuration) {
        m_WallHangTimer = 0.0f;
        hub->WallHang.TryStop();
    } else {
        m_WallHangTimer += engine::Time::GetDeltaTime();
    }
}

void ac_FPParkour::OnStop_WallHang() {
    // The used hang time is kept: only a full hang resets it.
    m_IsWallHanging = false;
}

} // namespace game
