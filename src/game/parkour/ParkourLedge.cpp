// Ledge grab of ac_FPParkour: the probe, grab start, line-up into the hang,
// the arm animation, hanging, letting go and the climb.
#include "engine/animation/Animation.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "framework/CharacterMotor.h"
#include "framework/FirstPersonCamera.h"
#include "framework/Scheduler.h"
#include "game/parkour/ParkourGeometry.h"
#include "game/parkour/ac_FPParkour.h"
#include "game/parkour/ac_FPParkourEventHandler.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {
// In first person the eye hangs 0.35 below the top and 0.4 off the wall,
// 40 degrees under the edge: the line-up raises the view so the edge and the
// gripping hands are in it, and the climb levels it again.
constexpr float kHangLookUp = 28.0f;
} // namespace

// Looks for a ledge once per physics step and stores what the grab, the hang and the climb will
// need: a ray forward from the head finds the wall, then a ray down from above finds its top. A
// missed forward ray or a top too high clears m_LedgeGrabable, while the other early exits leave
// the previous answer standing.
void ac_FPParkour::UpdateLedgeGrab() {
    // A range of exactly zero switches the probe off, and with it the automatic grab.
    if (LedgeGrabRange == 0.0f) {
        return;
    }
    ac_FPParkourEventHandler* hub = m_Player.Get();
    const float h = CapsuleHeight();
    const float r = CapsuleRadius();
    engine::RaycastHit hit;
    // Something close overhead: no room to climb, keep what we knew.
    if (engine::Physics::SphereCast(GetTransform()->GetPosition(), r, Vector3::Up(), hit, 3.0f)) {
        return;
    }
    // Moving forward in the air grabs without a button. The attempt comes before this step's rays,
    // so it relies on the ledge data stored by an earlier step.
    if (hub != nullptr && !Grounded() && GetLocalVelocity().z > 0.0f) {
        hub->LedgeGrab.TryStart();
    }
    const engine::Transform* root = Root();
    const Vector3 rootPosition = root->GetPosition();
    const Quaternion rootRotation = root->GetRotation();
    if (!engine::Physics::Raycast(HeadPoint(), root->Forward(), hit, LedgeGrabRange,
                                  kLedgeLayers)) {
        m_LedgeGrabable = false;
        return;
    }
    if (!IgnoreLedgeGrabTag.empty() && hit.gameObject != nullptr &&
        (hit.gameObject->CompareTag(IgnoreLedgeGrabTag) || hit.gameObject->CompareTag("WallRun"))) {
        return;
    }
    // The record is reused by the headroom cast at the end, so the wall's values are copied out
    // first.
    const Vector3 pw = hit.point;
    const Vector3 nw = hit.normal;
    const engine::GameObject* wallObject = hit.gameObject;
    if (nw.y > 0.5f) {
        return; // not a wall
    }
    // The down ray starts above the wall hit and 0.05 further in, so that it lands on the top
    // instead of sliding past the face. With a height of 2 and a HeadOffset of 0.2 it starts 2.2
    // above the hit.
    const Vector3 topOrigin = pw + rootRotation * Vector3{0.0f, h + HeadOffset, 0.05f};
    engine::RaycastHit top;
    if (!engine::Physics::Raycast(topOrigin, rootRotation * Vector3::Down(), top,
                                  2.0f * LedgeGrabRange, kLedgeLayers)) {
        return;
    }
    // The top has to be within about 26 degrees of level (a normal y of 0.9), above both the wall
    // hit and the player's own position, and part of the object that the forward ray met.
    if (top.normal.y < 0.9f || top.point.y < pw.y ||
        top.point.y < GetTransform()->GetPosition().y || top.gameObject != wallObject) {
        return;
    }
    const float topY = top.point.y + 0.1f;
    const bool firstPerson = hub != nullptr && hub->IsFirstPerson.Get();
    // Heights are measured from 0.1 above the edge. For an edge at 3.0, topY is 3.1, which puts
    // the hang at 0.9 in first person and at 1.3 in third person.
    m_HangPosition = Vector3{pw.x, topY - (firstPerson ? 2.2f : 1.8f), pw.z};
    // Despite its type and name this is a direction and not a set of angles: the wall normal
    // reversed in x and z, pointing into the wall. LookRotation turns it into a rotation later.
    m_HangRotation = Vector3{-nw.x, nw.y, -nw.z};
    m_ClimbObjectPosition = Vector3{pw.x, topY, pw.z};
    m_ClimbObjectNormal = nw;
    // Both points share x and z, so this is purely a height: a root at 1.0 under a topY of 3.1
    // gives 2.1.
    DistancePlayerToTop = Vector3::Distance(m_ClimbObjectPosition, {pw.x, rootPosition.y, pw.z});
    Vector3 offset = ClimbPositionOffset;
    if (const framework::CharacterMotor* motor = m_Controller.Get()) {
        offset = motor->GetTransform()->GetRotation() * ClimbPositionOffset;
    }
    if (DistancePlayerToTop >= MinDistanceToClimb) {
        m_LedgeGrabable = false;
        return;
    }
    // Checks the headroom where the climb will end. With a height of 2 and a radius of 0.5 the
    // sphere travels 1.51, so its upper edge reaches 2.01, just over standing height. A hit makes
    // OnStop_LedgeGrab start a crouch.
    shouldCrouch = engine::Physics::SphereCast(m_ClimbObjectPosition + offset, r, Vector3::Up(),
                                               hit, h - r + 0.01f);
    m_LedgeGrabable = true;
}

// This check has a side effect: asking for a grab during a grab stops the current one and refuses
// the new one, so a second request works as letting go.
bool ac_FPParkour::CanStart_LedgeGrab() {
    if (Grounded()) {
        return false;
    }
    if (m_IsLedgeGrabbing) {
        if (ac_FPParkourEventHandler* hub = m_Player.Get()) {
            hub->LedgeGrab.TryStop();
        }
        return false;
    }
    return m_LedgeGrabable;
}

void ac_FPParkour::OnStart_LedgeGrab() {
    m_IsLedgeGrabbing = true;
    m_CanWallHang = false;
    m_IsWallHanging = false;
    ac_FPParkourEventHandler* hub = m_Player.Get();
    hub->Jump.Stop();
    StopMotor();
    hub->InputAllowGameplay.Set(false);
    // The height of the edge picks the move. With MinDistanceToClimb at 3 and MinDistanceToVault
    // at 1.2, an edge 2.1 up leads to the hang, while one 1.0 up is climbed straight away. Heights
    // of 3 and more do not pass the probe.
    if (MinDistanceToClimb > DistancePlayerToTop && DistancePlayerToTop > MinDistanceToVault) {
        StartSequence(LineUpLedge());
    } else {
        StartSequence(ClimbLedge(ClimbPositionOffset));
    }
}

engine::Sequence ac_FPParkour::LineUpLedge() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    if (hub == nullptr) {
        co_return;
    }
    m_IsHanging = true;
    // UpdateLedgeHanging stays out while this is set. Otherwise it would read climb and drop
    // input, and move the motor, during the line-up.
    isLiningUp = true;
    ResetCameraRotation();
    StopMotor();
    // Remembered before the scheduled switch to weapon 0, since the climb and the drop both hand
    // this index back.
    m_LastWeaponEquipped = hub->CurrentWeaponIndex.Get();
    framework::Scheduler::Schedule(
        0.0f,
        [this] {
            if (ac_FPParkourEventHandler* h = m_Player.Get()) {
                h->SetWeapon.TryStart(0);
            }
        },
        this);
    if (m_ParkourArm.Get() != nullptr && !ParkourArmClimbAnim.empty()) {
        framework::Scheduler::Schedule(
            0.1f, [this] { ParkourArmClimb(); }, this);
    }
    const framework::FirstPersonCamera* camera = m_Camera.Get();
    const Quaternion fromRot = camera != nullptr ? camera->GetCameraTransform()->GetRotation()
                                                 : GetTransform()->GetRotation();
    const float lookUp = hub->IsFirstPerson.Get() ? kHangLookUp : 0.0f;
    // The pitch is multiplied on the right, so it tilts about the view's own sideways axis after
    // the turn to the wall. The negative angle raises the view.
    const Quaternion toRot = Quaternion::LookRotation(m_HangRotation, Vector3::Up()) *
                             Quaternion::Euler(-lookUp, 0.0f, 0.0f);
    const Vector3 fromPos = MotorPosition();
    const float wallOffset =
        hub->IsFirstPerson.Get() ? FirstPersonLedgeOffset : ThirdPersonLedgeOffset;
    const Vector3 toPos = m_HangPosition + m_ClimbObjectNormal * wallOffset;
    float t = 0.0f;
    while (true) {
        // With frames of 0.02 seconds and a ClimbAlignDuration of 0.5, t grows by 0.04 and the
        // move takes about 25 frames. A duration of zero finishes it in the first pass.
        t += parkour::StepFraction(engine::Time::GetDeltaTime(), ClimbAlignDuration);
        const Vector3 euler = Quaternion::Slerp(fromRot, toRot, t).EulerAngles();
        hub->Rotation.Set({euler.x, euler.y});
        MoveMotorTo(Vector3::Slerp(fromPos, toPos, t));
        // The wait stands before the exit test, so the final pose gets a frame of its own before
        // the hang takes over.
        co_await engine::EndOfFrame{};
        if (t >= 1.0f) {
            break;
        }
    }
    // The view reached here becomes the middle of the yaw range allowed while hanging.
    m_CachedRotation = hub->Rotation.Get();
    isLiningUp = false;
}

void ac_FPParkour::ParkourArmClimb() {
    engine::GameObject* arm = m_ParkourArm.Get();
    const ac_FPParkourEventHandler* hub = m_Player.Get();
    // First-person arms: in third person the body climbs with its own.
    if (arm == nullptr || (hub != nullptr && !hub->IsFirstPerson.Get())) {
        return;
    }
    arm->SetActive(true);
    // The offset is taken in the arm's own frame (z into the wall): the
    // player is still turning towards the wall here, so its rotation would put
    // the arms inside the wall on any wall not facing the start direction.
    const Quaternion facing = Quaternion::LookRotation(m_HangRotation, Vector3::Up());
    arm->GetTransform()->SetPositionAndRotation(m_ClimbObjectPosition + facing * ParkourArmPos,
                                                facing);
    if (auto* animation = arm->GetComponentInChildren<engine::Animation>(true)) {
        animation->CrossFade(ParkourArmClimbAnim);
    }
}

void ac_FPParkour::UpdateLedgeHanging() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    framework::CharacterMotor* motor = m_Controller.Get();
    if (Grounded() || hub == nullptr || !m_IsLedgeGrabbing || isLiningUp || !m_IsHanging) {
        return;
    }
    hub->Run.Stop();
    hub->WallRun.Stop();
    if (motor != nullptr) {
        motor->SetGravityModifier(0.0f);
    }
    if (framework::FirstPersonCamera* camera = m_Camera.Get()) {
        // Looking around is held to 50 degrees either side of the line-up's yaw: a cached yaw of
        // 120 allows 70 to 170.
        camera->RotationYawLimit = {m_CachedRotation.y - 50.0f, m_CachedRotation.y + 50.0f};
        camera->RotationPitchLimit = {90.0f, -90.0f};
    }
    if (motor != nullptr) {
        motor->Stop();
    }
    const Vector3 pos = MotorPosition();
    const float vertical = engine::Input::GetAxisRaw("Vertical");
    // The latched press is used because a button pressed between two physics steps would otherwise
    // be lost. ClimbLedge clears m_IsHanging, which keeps later steps from starting a second
    // climb.
    if (vertical > 0.0f || m_StepJumpPressed) {
        StartSequence(ClimbLedge(ClimbPositionOffset));
        return;
    }
    // PullUpSpeed is a distance per physics step, with no time factor. Sinking ends once the
    // player is at or below the hang height, so it can overshoot by less than one such distance.
    if (vertical == 0.0f && pos.y > m_HangPosition.y) {
        if (motor != nullptr) {
            motor->Teleport(pos - Vector3{0.0f, PullUpSpeed, 0.0f}); // sink back to the hang
        }
    }
    if (vertical < 0.0f || m_StepCrouchSeen || engine::Input::GetButton("Crouch")) {
        // The stop clears the grab flags through OnStop_LedgeGrab, and the lines after it hand
        // back what the grab took: the view, the weapon and the gameplay input. The push goes
        // against the motor's forward, away from the wall.
        hub->LedgeGrab.Stop();
        m_CachedRotation = hub->Rotation.Get();
        ResetCameraRotation();
        if (motor != nullptr) {
            motor->AddForce(-motor->GetTransform()->Forward() * ClimbDismountForce);
        }
        hub->SetState("Default");
        hub->SetWeapon.TryStart(m_LastWeaponEquipped);
        hub->InputAllowGameplay.Set(true);
        if (engine::GameObject* arm = m_ParkourArm.Get()) {
            arm->SetActive(false);
        }
    }
}

// Carries the player from the present position to the top, either out of a hang or directly from
// OnStart_LedgeGrab for a low edge. Its end undoes the grab itself, restoring weapon, state and
// input.
engine::Sequence ac_FPParkour::ClimbLedge(Vector3 posOff) {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    if (hub == nullptr) {
        co_return;
    }
    hub->InputAllowGameplay.Set(false);
    m_IsHanging = false;
    StopMotor();
    hub->ClimbingLedge.Send();
    const Vector3 fromPos = MotorPosition();
    m_CachedRotation = hub->Rotation.Get();
    Vector3 offset = posOff;
    if (const framework::CharacterMotor* motor = m_Controller.Get()) {
        // The offset is turned by the motor's rotation just as in the probe, so the climb aims at
        // the place whose headroom was tested, as long as the motor has not turned since.
        offset = motor->GetTransform()->GetRotation() * posOff;
    }
    const Vector3 toPos = m_ClimbObjectPosition + offset;
    // The view raised for the hang comes level over the top.
    const bool levelView = hub->IsFirstPerson.Get();
    const float fromPitch = m_CachedRotation.x;
    float t = 0.0f;
    while (true) {
        t += parkour::StepFraction(engine::Time::GetDeltaTime(), LedgeGrabDuration);
        MoveMotorTo(Vector3::Slerp(fromPos, toPos, t));
        if (levelView) {
            const float pitch = engine::Mathf::LerpAngle(fromPitch, 0.0f, t);
            // Brings the pitch back to the range around zero. From 332 degrees, halfway through,
            // LerpAngle gives 346 and DeltaAngle makes that -14. The yaw is read afresh, so the
            // player can still turn during the climb.
            hub->Rotation.Set({engine::Mathf::DeltaAngle(0.0f, pitch), hub->Rotation.Get().y});
        }
        co_await engine::EndOfFrame{};
        if (t >= 1.0f) {
            break;
        }
    }
    m_IsLedgeGrabbing = false;
    hub->SetWeapon.TryStart(m_LastWeaponEquipped);
    const Vector3 f = Root()->Forward() * ClimbDismountForce;
    if (framework::CharacterMotor* motor = m_Controller.Get()) {
        motor->Stop();
        // The exit push keeps the root's horizontal direction but replaces its y with half of
        // ClimbDismountForce. It follows Stop, which would otherwise cancel it.
        motor->AddForce({f.x, ClimbDismountForce * 0.5f, f.z});
    }
    hub->LedgeGrab.SetActive(false);
    hub->SetState("Default");
    m_LedgeGrabable = false;
    hub->InputAllowGameplay.Set(true);
}

void ac_FPParkour::OnStop_LedgeGrab() {
    m_LedgeGrabable = false;
    m_IsLedgeGrabbing = false;
    m_IsHanging = false;
    ac_FPParkourEventHandler* hub = m_Player.Get();
    hub->WallHang.Stop();
    // Crouching takes the place of the default state when the probe found too little headroom over
    // the ledge.
    if (shouldCrouch) {
        hub->Crouch.Start();
    } else {
        hub->SetState("Default");
    }
    if (engine::GameObject* arm = m_ParkourArm.Get()) {
        arm->SetActive(false);
    }
}

} // namespace game
