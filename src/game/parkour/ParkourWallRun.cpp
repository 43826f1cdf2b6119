// Wall run of ac_FPParkour: wall classification on contact, the run's
// physics step, camera roll, view line-up, wall texture and footsteps.
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "framework/CharacterMotor.h"
#include "framework/FirstPersonCamera.h"
#include "framework/FootstepSystem.h"
#include "game/parkour/ParkourGeometry.h"
#include "game/parkour/ac_FPParkour.h"
#include "game/parkour/ac_FPParkourEventHandler.h"

namespace game {

using engine::Vector3;
using parkour::SameVector;
using parkour::TurnAboutUp;

// Sorts a touched wall into head-on, left or right, stores the directions the run will use, and
// asks the hub to start. CanStart_WallRun still has the last word, so what is stored here does not
// mean that a run began.
void ac_FPParkour::CheckWallRun(const engine::RaycastHit& hit) {
    if (Grounded() || m_IsLedgeGrabbing) {
        return;
    }
    const float now = engine::Time::GetTime();
    // Every contact with the same wall pushes the next run back, during a
    // run on it and after a refused start alike.
    if (SameVector(hit.normal, m_WallRunHitNormal)) {
        // With a timeout of 0.5, contact at time 10 bars a start until 10.5, and further contact
        // keeps moving that forward.
        m_CanWallRunAgain = now + WallRunAgainTimeout;
        return;
    }
    // A lean of more than about 11.5 degrees from upright rules the surface out. The recorded wall
    // stays as it was.
    if (hit.normal.y > 0.2f || hit.normal.y < -0.2f) {
        m_WallRunable = false;
        return;
    }
    // A record without a collider ends here, before it could overwrite the stored wall.
    if (hit.collider == nullptr) {
        return;
    }
    const Vector3 n = hit.normal;
    m_WallRunHitNormal = n;
    m_WallRunHitPoint = hit.point;
    const float d1 = Vector3::Dot(GetTransform()->Forward(), n);
    const float d2 = Vector3::Dot(GetTransform()->Right(), n);
    ac_FPParkourEventHandler* hub = m_Player.Get();

    // The dot product falls below -0.95 when the player faces the wall within about 18 degrees.
    if (d1 < -0.95f) {
        // Head-on: run up the wall, whatever its tag.
        m_IsWallInFront = true;
        m_WallRunable = true;
        m_IsWallOnRight = false;
        m_WallRunDismountDirection = n;
        m_WallRunLookDirection = Vector3{n.y, -n.x, n.z};
        if (hub != nullptr) {
            hub->WallRun.TryStart();
        }
        return;
    }
    m_IsWallInFront = false;
    // A normal pointing to the player's right means that the wall is on the left. For a normal of
    // (1, 0, 0) and a player facing +z, the turn by -89 gives about (0.02, 0, 1), along the wall
    // and a degree away from it, and the turn by -15 gives about (0.97, 0, 0.26), off the wall and
    // slightly forward.
    if (d2 > 0.0f) {
        m_WallRunLookDirection = TurnAboutUp(n, -89.0f);
        m_WallRunDismountDirection = TurnAboutUp(n, -15.0f);
        m_IsWallOnRight = false;
    } else if (d2 < 0.0f) {
        m_WallRunLookDirection = TurnAboutUp(n, 89.0f);
        m_WallRunDismountDirection = TurnAboutUp(n, 15.0f);
        m_IsWallOnRight = true;
    }
    // A non-empty IgnoreWallRunTag works as a switch: side walls then count when tagged "WallRun",
    // and its own text is not compared. Head-on walls have already returned above.
    if (!IgnoreWallRunTag.empty() && !hit.collider->CompareTag("WallRun")) {
        m_WallRunable = false;
        return;
    }
    m_WallRunable = true;
    // Reaching a differently facing wall in mid-run lines the view up with it instead of starting
    // again. autoYawed allows this once per run, and OnStop_WallRun clears it.
    if (m_IsWallRunning && !autoYawed && !m_IsWallInFront && WallRunAutoRotateYaw) {
        autoYawed = true;
        StartSequence(LineUpWallRun());
        return;
    }
    if (hub != nullptr) {
        hub->WallRun.TryStart();
    }
}

bool ac_FPParkour::CanStart_WallRun() {
    const ac_FPParkourEventHandler* hub = m_Player.Get();
    if (WallRunDuration == 0.0f) {
        return false;
    }
    if (engine::Time::GetTime() < m_CanWallRunAgain) {
        return false;
    }
    if (Grounded()) {
        return false;
    }
    // A reachable ledge takes precedence over running along the wall.
    if (m_LedgeGrabable) {
        return false;
    }
    if (m_IsWallRunning) {
        return false;
    }
    if (!m_WallRunable) {
        return false;
    }
    if (hub == nullptr || Speed() < WallRunSpeedMinimum) {
        return false;
    }
    if (hub->Crouch.Active()) {
        return false;
    }
    // A little backward drift, down to -1, is tolerated, because contact with the wall can take
    // away forward speed.
    return GetLocalVelocity().z >= -1.0f;
}

void ac_FPParkour::OnStart_WallRun() {
    m_CanWallHang = true;
    m_IsWallRunning = true;
    m_WallJumpAble = true;
    ResetCameraRotation();
    if (ac_FPParkourEventHandler* hub = m_Player.Get()) {
        hub->Jump.Stop();
    }
    if (framework::CharacterMotor* motor = m_Controller.Get()) {
        // The motor is stopped before the upward force is added, so that the stop does not take
        // the new force with it.
        motor->Stop();
        motor->AddSoftForce(GetTransform()->Up() * WallRunUpForce, WallRunDuration * 0.5f);
        // From the motor's next move on: a stick a little off straight would
        // otherwise carry the player off the wall before this step clears it.
        motor->SetSidewaysInputLocked(true);
    }
}

// Advances a running wall run by one physics step: it measures the angle to the wall, then either
// ends the run on time or steers it and checks that there is still something to run on.
void ac_FPParkour::UpdateWallrun() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    framework::CharacterMotor* motor = m_Controller.Get();
    if (m_IsLedgeGrabbing || m_IsHanging || !m_IsWallRunning || hub == nullptr ||
        hub->Crouch.Active()) {
        return;
    }
    const Vector3 forward = GetTransform()->Forward();
    const Vector3 intoWall = -m_WallRunHitNormal;
    // Facing the wall gives 0 and running parallel to it about 90. UpdateWallRunTilt reads the
    // signed value afterwards to choose the side to roll to.
    m_WallAngle = Vector3::Angle(intoWall, forward);
    if (Vector3::Cross(intoWall, forward).y > 0.0f) {
        m_WallAngle = -m_WallAngle; // a wall on the left gives a negative angle
    }
    // Toward the wall from where the tracking ray starts: measured from the
    // root (our capsule's base) it would point up and over the wall.
    const Vector3 toWall = m_WallRunHitPoint - HeadPoint();

    bool ended = false;
    // The time is tested before this step is added, so the run ends in the step after the one that
    // fills WallRunDuration. WallRunInfinite leaves the timer counting but ignores it.
    if (m_WallRunTimer >= WallRunDuration && !WallRunInfinite) {
        m_IsWallRunning = false;
        m_WallRunTimer = 0.0f;
        hub->WallRun.Stop();
        ended = true;
    } else {
        if (motor != nullptr) {
            motor->SetGravityModifier(WallRunGravity);
        }
        m_WallRunTimer += engine::Time::GetDeltaTime();
        // Without a camera this stays 0, which WallRunAcceleration maps to its lower value of 0.2.
        float cameraDot = 0.0f;
        if (const framework::FirstPersonCamera* camera = m_Camera.Get()) {
            cameraDot =
                Vector3::Dot(camera->GetCameraTransform()->Forward(), m_WallRunLookDirection);
        }
        // Beyond 50 degrees it counts as a run along the wall, so the body is turned into the run;
        // nearer to head-on it keeps its facing. With m_WallRunMaxSpeed at 1.0 and a cameraDot of
        // 0.5, the acceleration is 0.6.
        if (m_WallAngle > 50.0f || m_WallAngle < -50.0f) {
            TurnBodyTo(m_WallRunLookDirection);
            if (motor != nullptr) {
                motor->SetMotorAcceleration(
                    parkour::WallRunAcceleration(m_WallRunMaxSpeed, cameraDot));
            }
        }
        if (motor != nullptr) {
            motor->SetMoveVector({0.0f, motor->GetMoveVector().y});
        }

        engine::RaycastHit track;
        // Keeps track of the object being run on, which OnValue_WallTexture reads. A miss leaves
        // the last one in place.
        if (engine::Physics::Raycast(HeadPoint(), toWall, track, WallRunRange) &&
            track.collider != nullptr) {
            m_WallRunObject = track.transform;
        }
        const Vector3 bodyCentre =
            Root()->GetPosition() + Vector3{0.0f, 0.5f * CapsuleHeight(), 0.0f};
        // The run ends when nothing on the ledge layers is within 1.5 of the body's middle, as
        // happens past the end of a wall.
        if (!engine::Physics::CheckSphere(bodyCentre, 1.5f, kLedgeLayers)) {
            m_IsWallRunning = false;
            m_WallRunTimer = 0.0f;
            m_IsHanging = false;
            hub->WallRun.Stop();
            ended = true;
        }
    }
    // The dismount push belongs to the two endings found in this step. A run stopped elsewhere,
    // for instance by a wall jump, does not get it. It comes after the stop, which leaves the
    // stored direction alone.
    if (ended && motor != nullptr) {
        motor->AddForce(m_WallRunDismountDirection * WallRunDismountForce);
    }
}

void ac_FPParkour::UpdateWallRunTilt() {
    const ac_FPParkourEventHandler* hub = m_Player.Get();
    framework::FirstPersonCamera* camera = m_Camera.Get();
    if (hub == nullptr || !hub->WallRun.Active() || WallRunTilt == 0.0f || camera == nullptr) {
        return;
    }
    // With a WallRunTilt of 5 and a forward speed of 10, the factor is 0.16 and the roll force
    // 0.8. It grows with speed up to 5, and moving backwards gives 0. The angle comes from
    // UpdateWallrun, which therefore has to run first.
    const float roll = parkour::WallRunRoll(WallRunTilt, m_WallAngle, GetLocalVelocity().z);
    camera->AddRollForce(roll);
}

void ac_FPParkour::OnStop_WallRun() {
    if (framework::CharacterMotor* motor = m_Controller.Get()) {
        // Undoes the lock set by OnStart_WallRun. If it were skipped, sideways input would stay
        // blocked after the run.
        motor->SetSidewaysInputLocked(false);
    }
    m_WallRunTimer = 0.0f;
    autoYawed = false;
    m_CanWallHang = false;
    m_WallJumpAble = false;
    m_IsWallRunning = false;
    // Leaving a wall refills the double jumps, so the player can jump on from a run that ended in
    // the air.
    m_DoubleJumpAble = true;
    m_currentDoubleJump = DoubleJumpCount;
    m_CanWallRunAgain = engine::Time::GetTime() + WallRunAgainTimeout;
    SetDefaultState();
}

engine::Sequence ac_FPParkour::LineUpWallRun() {
    const framework::FirstPersonCamera* camera = m_Camera.Get();
    const engine::Quaternion from = camera != nullptr ? camera->GetCameraTransform()->GetRotation()
                                                      : GetTransform()->GetRotation();
    const engine::Quaternion to =
        engine::Quaternion::LookRotation(m_WallRunLookDirection, Vector3::Up());
    float t = 0.0f;
    while (true) {
        // The turn takes a fixed 0.2 seconds, about ten frames of 0.02 seconds.
        t += parkour::StepFraction(engine::Time::GetDeltaTime(), 0.2f);
        const Vector3 euler = engine::Quaternion::Slerp(from, to, t).EulerAngles();
        if (ac_FPParkourEventHandler* hub = m_Player.Get()) {
            // The pitch follows the line-up in either case, while the yaw does so under
            // WallRunAutoRotateYaw and otherwise stays with the player.
            const float yaw = WallRunAutoRotateYaw ? euler.y : hub->Rotation.Get().y;
            hub->Rotation.Set({euler.x, yaw});
        }
        co_await engine::EndOfFrame{};
        if (t >= 1.0f) {
            co_return;
        }
    }
}

// Answers the hub's WallTexture value from the object last tracked by UpdateWallrun. With no
// tracked object or no renderer the answer is empty, and WallRunFootstep then plays nothing.
std::string ac_FPParkour::OnValue_WallTexture() {
    const engine::Transform* wall = m_WallRunObject.Get();
    if (wall == nullptr) {
        return {};
    }
    const auto* renderer = wall->GetGameObject()->GetComponent<engine::MeshRenderer>();
    return renderer != nullptr ? renderer->material.mainTexture : std::string();
}

void ac_FPParkour::WallRunFootstep() {
    ac_FPParkourEventHandler* hub = m_Player.Get();
    framework::FootstepSystem* footsteps = m_FootstepManager.Get();
    if (Grounded() || hub == nullptr || !hub->WallRun.Active() || footsteps == nullptr) {
        return;
    }
    const std::string texture = hub->WallTexture.Get();
    if (texture.empty()) {
        return;
    }
    const auto& surfaces = footsteps->SurfaceTypes;
    // Each surface type plays at most once, even if it lists the texture twice, but two types that
    // share the texture both play. The index is what PlaySound receives, so the order of
    // SurfaceTypes matters.
    for (size_t i = 0; i < surfaces.size(); ++i) {
        for (const std::string& candidate : surfaces[i].Textures) {
            if (candidate == texture) {
                footsteps->PlaySound(static_cast<int>(i));
                break; // on with the next surface type
            }
        }
    }
}

} // namespace game
