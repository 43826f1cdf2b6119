/*
 * Connects the parkour moves to the player: it finds the motor, camera and event hub, registers
 * start conditions and handlers with the hub, and drives the moves from the engine's callbacks.
 * Button presses are read per frame and turned into requests to the hub, whose answers come back
 * through the CanStart, OnStart and OnStop handlers. Physics steps then advance whichever move is
 * running, and capsule contacts supply the walls. The moves share flags such as m_WallJumpAble and
 * m_LedgeGrabable, so the order of the calls in FixedUpdate and OnCapsuleContact matters.
 */
#include "game/parkour/ac_FPParkour.h"

#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/time/Time.h"
#include "framework/CharacterMotor.h"
#include "framework/FirstPersonCamera.h"
#include "framework/FootstepSystem.h"
#include "game/parkour/ac_FPParkourEventHandler.h"

namespace game {

using engine::Vector3;

void ac_FPParkour::Reflect(engine::reflect::TypeBuilder<ac_FPParkour>& t) {
    using P = ac_FPParkour;
    // The text name is separate from the member, so renaming a member does not change the name
    // given here, and the two have to be kept in step by hand. That includes the spelling of
    // DashSensitivtiy.
    t.Field("ParkourArmPrefab", &P::ParkourArmPrefab)
        .Field("ParkourArmClimbAnim", &P::ParkourArmClimbAnim)
        .Field("ParkourArmPos", &P::ParkourArmPos)
        .Field("DashCooldown", &P::DashCooldown)
        .Field("MotorDashForce", &P::MotorDashForce)
        .Field("DashCount", &P::DashCount)
        .Field("DashRecoverSpeed", &P::DashRecoverSpeed)
        .Field("DashSensitivtiy", &P::DashSensitivtiy)
        .Field("IgnoreWallJumpTag", &P::IgnoreWallJumpTag)
        .Field("WallJumpForwardForce", &P::WallJumpForwardForce)
        .Field("WallJumpForce", &P::WallJumpForce)
        .Field("WallJumpUpForce", &P::WallJumpUpForce)
        .Field("IgnoreWallHangTag", &P::IgnoreWallHangTag)
        .Field("WallHangDuration", &P::WallHangDuration)
        .Field("LosingGripStart", &P::LosingGripStart)
        .Field("LosingGripGravity", &P::LosingGripGravity)
        .Field("DoubleJumpForwardForce", &P::DoubleJumpForwardForce)
        .Field("DoubleJumpForce", &P::DoubleJumpForce)
        .Field("DoubleJumpCount", &P::DoubleJumpCount)
        .Field("MotorGroundSlideForce", &P::MotorGroundSlideForce)
        .Field("MinBuildUp", &P::MinBuildUp)
        .Field("MinSpeedToBuildup", &P::MinSpeedToBuildup)
        .Field("GroundSlideSpeedMinimum", &P::GroundSlideSpeedMinimum)
        .Field("GroundSlideCooldown", &P::GroundSlideCooldown)
        .Field("IgnoreWallRunTag", &P::IgnoreWallRunTag)
        .Field("WallRunGravity", &P::WallRunGravity)
        .Field("WallRunTilt", &P::WallRunTilt)
        .Field("WallRunDuration", &P::WallRunDuration)
        .Field("WallRunUpForce", &P::WallRunUpForce)
        .Field("WallRunSpeedMinimum", &P::WallRunSpeedMinimum)
        .Field("WallRunAgainTimeout", &P::WallRunAgainTimeout)
        .Field("WallRunRange", &P::WallRunRange)
        .Field("WallRunDismountForce", &P::WallRunDismountForce)
        .Field("WallRunInfinite", &P::WallRunInfinite)
        .Field("WallRunAutoRotateYaw", &P::WallRunAutoRotateYaw)
        .Field("IgnoreLedgeGrabTag", &P::IgnoreLedgeGrabTag)
        .Field("ClimbPositionOffset", &P::ClimbPositionOffset)
        .Field("HeadOffset", &P::HeadOffset)
        .Field("FirstPersonLedgeOffset", &P::FirstPersonLedgeOffset)
        .Field("ThirdPersonLedgeOffset", &P::ThirdPersonLedgeOffset)
        .Field("PullUpSpeed", &P::PullUpSpeed)
        .Field("MinDistanceToVault", &P::MinDistanceToVault)
        .Field("MinDistanceToClimb", &P::MinDistanceToClimb)
        .Field("LedgeGrabRange", &P::LedgeGrabRange)
        .Field("LedgeGrabDuration", &P::LedgeGrabDuration)
        .Field("ClimbAlignDuration", &P::ClimbAlignDuration)
        .Field("ClimbDismountForce", &P::ClimbDismountForce);
}

engine::Transform* ac_FPParkour::WallRunObject() const {
    return m_WallRunObject.Get();
}

engine::GameObject* ac_FPParkour::ParkourArm() const {
    return m_ParkourArm.Get();
}

ac_FPParkourEventHandler* ac_FPParkour::GetHub() const {
    return m_Player.Get();
}

float ac_FPParkour::CapsuleHeight() const {
    const engine::CharacterCapsule* capsule = m_CharacterController.Get();
    // Without a capsule the probes go on with a height of 2 and, below, a radius of 0.5.
    return capsule != nullptr ? capsule->GetHeight() : 2.0f;
}

float ac_FPParkour::CapsuleRadius() const {
    const engine::CharacterCapsule* capsule = m_CharacterController.Get();
    return capsule != nullptr ? capsule->GetRadius() : 0.5f;
}

engine::Transform* ac_FPParkour::Root() const {
    return GetTransform()->GetRoot();
}

Vector3 ac_FPParkour::HeadPoint() const {
    // Four fifths of the capsule's height above the root: 1.6 for a height of 2. The ledge probe,
    // the wall tracking and the contact ray start from this same point, so changing the factor
    // shifts all three.
    return Root()->GetPosition() + Vector3{0.0f, 0.8f * CapsuleHeight(), 0.0f};
}

bool ac_FPParkour::Grounded() const {
    const framework::CharacterMotor* motor = m_Controller.Get();
    // With no motor the player counts as airborne. MotorJumpDone then answers false as well, which
    // still refuses the wall jump and the double jump.
    return motor != nullptr && motor->Grounded();
}

float ac_FPParkour::Speed() const {
    const framework::CharacterMotor* motor = m_Controller.Get();
    return motor != nullptr ? motor->GetVelocity().Magnitude() : 0.0f;
}

bool ac_FPParkour::MotorJumpDone() const {
    const framework::CharacterMotor* motor = m_Controller.Get();
    return motor != nullptr && motor->MotorJumpDone();
}

Vector3 ac_FPParkour::MotorPosition() const {
    const framework::CharacterMotor* motor = m_Controller.Get();
    return motor != nullptr ? motor->GetPosition() : GetTransform()->GetPosition();
}

void ac_FPParkour::MoveMotorTo(const Vector3& position) {
    if (framework::CharacterMotor* motor = m_Controller.Get()) {
        motor->Teleport(position);
        // Stopping after the teleport keeps old velocity from carrying the player off the path
        // between two frames of a line-up or climb.
        motor->Stop();
    }
}

void ac_FPParkour::StopMotor() {
    if (framework::CharacterMotor* motor = m_Controller.Get()) {
        motor->Stop();
    }
}

void ac_FPParkour::ResetCameraRotation() {
    if (framework::FirstPersonCamera* camera = m_Camera.Get()) {
        // Gives the camera the pitch and yaw it is showing at the moment, so control continues
        // from the visible view. The third angle is not passed on.
        const Vector3 euler = camera->GetCameraTransform()->GetEulerAngles();
        camera->SetRotation({euler.x, euler.y});
    }
}

void ac_FPParkour::SetDefaultState() {
    if (ac_FPParkourEventHandler* hub = m_Player.Get()) {
        hub->SetState("Default");
    }
}

void ac_FPParkour::TurnBodyTo(const Vector3& direction) {
    // The view keeps the body upright (yaw only), so only the yaw is ours to
    // set; and re-setting the rotation it already has would read as a
    // teleport to the capsule, which then forgets its ground and velocity.
    const Vector3 flat{direction.x, 0.0f, direction.z};
    // A direction pointing almost straight up or down has no usable yaw. (0, -1, 0), for example,
    // flattens to zero length, from which no facing could be built.
    if (flat.SqrMagnitude() < 1e-8f) {
        return;
    }
    const engine::Quaternion target = engine::Quaternion::LookRotation(flat, Vector3::Up());
    if (GetTransform()->GetRotation() != target) {
        GetTransform()->SetRotation(target);
    }
}

// Collects the references that the other methods test before use. The motor, the hub and the
// footstep system are searched from the root, since they may sit beside this object, while the
// camera is looked for from this object and the capsule on it.
void ac_FPParkour::Awake() {
    Super::Awake();
    engine::GameObject* root = Root()->GetGameObject();
    m_CharacterController = GetComponent<engine::CharacterCapsule>();
    m_Controller = root->GetComponentInChildren<framework::CharacterMotor>(true);
    m_Player = root->GetComponentInChildren<ac_FPParkourEventHandler>(true);
    m_FootstepManager = root->GetComponentInChildren<framework::FootstepSystem>(true);
    m_Camera = GetComponentInChildren<framework::FirstPersonCamera>(true);

    m_currentDoubleJump = DoubleJumpCount;
    // Starting the three waits at the present time means that none of them holds back a first
    // move.
    const float now = engine::Time::GetTime();
    m_CanWallRunAgain = now;
    m_CanDashAgain = now;
    m_CanGroundslideAgain = now;

    if (!ParkourArmPrefab.empty()) {
        engine::GameObject* arm = engine::SceneLoader::InstantiateTemplate(
            ParkourArmPrefab, Vector3{}, engine::Quaternion::Identity());
        if (arm != nullptr) {
            // The arm is created once and kept hidden. ParkourArmClimb shows it, and the ends of a
            // grab hide it again.
            arm->SetActive(false);
        }
        m_ParkourArm = arm;
    }
}

void ac_FPParkour::Start() {
    m_CurrentDash = DashCount;
    ac_FPParkourEventHandler* hub = m_Player.Get();
    if (hub == nullptr) {
        return;
    }
    // The motor acceleration in effect under the "WallRun" state is the top
    // acceleration of a wall run; running the activity once reads it.
    hub->WallRun.Start();
    if (const framework::CharacterMotor* motor = m_Controller.Get()) {
        // The value has to be read between Start and Stop, while the wall run's state is in
        // effect. UpdateWallrun uses it as the upper end of its acceleration.
        m_WallRunMaxSpeed = motor->GetMotorAcceleration();
    }
    hub->WallRun.Stop();
}

// Ties the hub's activities to this object. Run, Crouch and Jump get a start condition alone,
// while the parkour moves also get start and stop handlers. The hub has to be found by then, or
// nothing is registered.
void ac_FPParkour::OnEnable() {
    if (ac_FPParkourEventHandler* hub = m_Player.Get()) {
        m_Group = hub->Register();
        m_Group.CanStart(hub->Run, [this] { return CanStart_Run(); })
            .CanStart(hub->Crouch, [this] { return CanStart_Crouch(); })
            .CanStart(hub->Jump, [this] { return CanStart_Jump(); })
            .CanStart(hub->WallRun, [this] { return CanStart_WallRun(); })
            .OnStart(hub->WallRun, [this] { OnStart_WallRun(); })
            .OnStop(hub->WallRun, [this] { OnStop_WallRun(); })
            .CanStart(hub->WallHang, [this] { return CanStart_WallHang(); })
            .OnStart(hub->WallHang, [this] { OnStart_WallHang(); })
            .OnStop(hub->WallHang, [this] { OnStop_WallHang(); })
            .CanStart(hub->GroundSlide, [this] { return CanStart_GroundSlide(); })
            .OnStart(hub->GroundSlide, [this] { OnStart_GroundSlide(); })
            .OnStop(hub->GroundSlide, [this] { OnStop_GroundSlide(); })
            .CanStart(hub->Dash, [this] { return CanStart_Dash(); })
            .OnStart(hub->Dash, [this] { OnStart_Dash(); })
            .OnStop(hub->Dash, [this] { OnStop_Dash(); })
            .CanStart(hub->WallJump, [this] { return CanStart_WallJump(); })
            .OnStart(hub->WallJump, [this] { OnStart_WallJump(); })
            .OnStop(hub->WallJump, [this] { OnStop_WallJump(); })
            .CanStart(hub->DoubleJump, [this] { return CanStart_DoubleJump(); })
            .OnStart(hub->DoubleJump, [this] { OnStart_DoubleJump(); })
            .OnStop(hub->DoubleJump, [this] { OnStop_DoubleJump(); })
            .CanStart(hub->LedgeGrab, [this] { return CanStart_LedgeGrab(); })
            .OnStart(hub->LedgeGrab, [this] { OnStart_LedgeGrab(); })
            .OnStop(hub->LedgeGrab, [this] { OnStop_LedgeGrab(); })
            .OnMessage<float>(hub->FallImpact,
                              [this](float impact) { OnMessage_FallImpact(impact); })
            .Serve<std::string>(hub->WallTexture, [this] { return OnValue_WallTexture(); });
    }
    if (framework::FirstPersonCamera* camera = m_Camera.Get()) {
        // Footsteps on a wall follow the camera's bob, so their pace matches the visible steps.
        m_BobStep = camera->BobStepCallback.Connect([this] { WallRunFootstep(); });
    }
    StartSequence(CoolDownAfterJump());
}

void ac_FPParkour::OnDisable() {
    // The registered functions hold a plain pointer to this object, so both connections are
    // released here. Otherwise the hub or the camera could still call into it while it is
    // disabled.
    m_Group.Clear();
    m_BobStep.Disconnect();
}

void ac_FPParkour::Update() {
    // A press lasts a single frame, and a frame may pass without a physics step. The latch keeps
    // the press until FixedUpdate has had a chance to use it.
    m_StepJumpPressed = m_StepJumpPressed || engine::Input::GetButtonDown("Jump");
    m_StepCrouchSeen = m_StepCrouchSeen || engine::Input::GetButton("Crouch");
    InputJump();
    InputDash();
    InputGroundSlide();
    InputWallHang();
}

void ac_FPParkour::FixedUpdate() {
    // The probe goes first so that the hanging step further down works with fresh ledge data, and
    // the wall run goes before the tilt that reads its angle.
    UpdateLedgeGrab();
    UpdateWallrun();
    UpdateWallRunTilt();
    UpdateGroundSliding();
    UpdateDash();
    UpdateLedgeHanging();
    UpdateWallHang();
    // Cleared last, after UpdateLedgeHanging has read both latches. If several physics steps
    // follow one frame, the first of them uses the press and the others do not see it again.
    m_StepJumpPressed = false;
    m_StepCrouchSeen = false;
}

void ac_FPParkour::OnCapsuleContact(const engine::CapsuleContact& contact) {
    const Vector3 origin = HeadPoint();
    // The contact point gives the direction alone; the ray is limited to WallRunRange. With the
    // head point 1.6 up and a range of 1, a contact at the feet is out of reach and counts as a
    // miss.
    const Vector3 direction = contact.point - origin;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction, hit, WallRunRange)) {
        hit = engine::RaycastHit{}; // the checks read a miss as the empty record
    }
    // The three checks share one hit, and the wall run comes first: starting it sets the wall-jump
    // and wall-hang flags, which the two later checks may then adjust for the same surface.
    CheckWallRun(hit);
    CheckWallJump(hit);
    CheckWallHang(hit);
}

Vector3 ac_FPParkour::GetLocalVelocity() const {
    const framework::CharacterMotor* motor = m_Controller.Get();
    if (motor == nullptr) {
        return {};
    }
    // Turns the world velocity into the motor's own frame, where z is forward, so callers can tell
    // running forward from drifting back by its sign. Without a motor the result is zero, which
    // reads as standing still.
    return motor->GetTransform()->InverseTransformDirection(motor->GetVelocity());
}

// A landing returns the moves to their starting point: the double jumps are refilled, the flags of
// hanging and grabbing are cleared, and activities still running are stopped.
void ac_FPParkour::OnMessage_FallImpact(float /*impact*/) {
    m_CanWallRunAgain = engine::Time::GetTime();
    m_DoubleJumpAble = true;
    m_IsHanging = false;
    m_IsLedgeGrabbing = false;
    m_IsWallHanging = false;
    m_currentDoubleJump = DoubleJumpCount;
    if (ac_FPParkourEventHandler* hub = m_Player.Get()) {
        hub->LedgeGrab.Stop();
        hub->WallRun.Stop();
        // A hang ends on the ground: its state would hold the player still.
        hub->WallHang.Stop();
        hub->SetState("Default");
        // A grab switches gameplay input off when it starts. A landing that cuts it short has to
        // switch it on again, or the player would stay without control.
        hub->InputAllowGameplay.Set(true);
    }
    // The next wall, even the same one, counts as new.
    m_WallRunHitNormal = Vector3{};
}

bool ac_FPParkour::CanStart_Run() {
    const ac_FPParkourEventHandler* hub = m_Player.Get();
    const framework::CharacterMotor* motor = m_Controller.Get();
    // Running needs forward stick input and no crouch. Without a hub or a motor it is refused.
    return hub != nullptr && motor != nullptr && motor->GetMoveVector().y > 0.0f &&
           !hub->Crouch.Active();
}

bool ac_FPParkour::CanStart_Crouch() {
    const ac_FPParkourEventHandler* hub = m_Player.Get();
    // Crouching is barred during a wall run, because UpdateWallrun returns early while a crouch is
    // active and the run would stand still. With no hub there is no run to protect, so the answer
    // is yes.
    return hub == nullptr || !hub->WallRun.Active();
}

bool ac_FPParkour::CanStart_Jump() {
    // The ordinary jump waits until both special jumps have ended. Their start handlers clear
    // these flags and their stop handlers set them again, so a stop that never came would block
    // jumping.
    return m_MotorDoubleJumpDone && m_MotorWallJumpDone;
}

} // namespace game
