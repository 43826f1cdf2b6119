/*
 * Drives the player's body model from the state of ac_FPParkour. LateUpdate picks the live
 * animator, lets the base class run its cycle, and then shifts and turns the body against the wall
 * during a ledge grab. The overridden update steps feed parkour state to the animator and hold
 * back body turn and spine bend on a ledge. Separately, the event hub's ledge grab start and stop
 * swap the feet angle and put it back.
 */
#include "game/player/ac_FPParkourBodyAnimator.h"

#include "engine/animation/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleCodec.h"
#include "engine/time/Time.h"
#include "framework/CharacterMotor.h"
#include "game/parkour/ac_FPParkour.h"
#include "game/parkour/ac_FPParkourEventHandler.h"

namespace game {

void ac_FPParkourBodyAnimator::Reflect(
    engine::reflect::TypeBuilder<ac_FPParkourBodyAnimator>& type) {
    using T = ac_FPParkourBodyAnimator;
    // The three handles are left out because Awake looks them up. m_originalFeetAdjustAngle is
    // listed, but Start overwrites whatever was loaded into it.
    type.Field("LedgeGrabOffsetPosition", &T::LedgeGrabOffsetPosition)
        .Field("m_climbLedgeFeetAdjustAngle", &T::m_climbLedgeFeetAdjustAngle)
        .Field("m_originalFeetAdjustAngle", &T::m_originalFeetAdjustAngle);
}

// The search starts at the root of the hierarchy, so the parkour, capsule and motor components may
// sit on any branch of the player and not just above this body.
void ac_FPParkourBodyAnimator::Awake() {
    BodyAnimatorBase::Awake();
    engine::GameObject* root = GetTransform()->GetRoot()->GetGameObject();
    m_Parkour = root->GetComponentInChildren<ac_FPParkour>(true);
    charactercontroller = root->GetComponentInChildren<engine::CharacterCapsule>(true);
    m_Controller = root->GetComponentInChildren<framework::CharacterMotor>(true);
}

ac_FPParkour* ac_FPParkourBodyAnimator::Parkour() const {
    return m_Parkour.Get();
}

void ac_FPParkourBodyAnimator::Start() {
    // Gives OnLedgeGrabStop an angle to restore even if a stop arrives before any start.
    m_originalFeetAdjustAngle = FeetAdjustAngle;
}

void ac_FPParkourBodyAnimator::OnEnable() {
    auto* hub = GetTransform()
                    ->GetRoot()
                    ->GetGameObject()
                    ->GetComponentInChildren<ac_FPParkourEventHandler>(true);
    // Without a hub the feet angle is not swapped. The ledge placement still works, since it asks
    // ac_FPParkour directly each frame.
    if (hub == nullptr) {
        return;
    }
    m_Group = hub->Register();
    m_Group.OnStart(hub->LedgeGrab, [this] { OnLedgeGrabStart(); }).OnStop(hub->LedgeGrab, [this] {
        OnLedgeGrabStop();
    });
}

void ac_FPParkourBodyAnimator::OnDisable() {
    // Pairs with the registration in OnEnable, so disabling and enabling again does not leave two
    // sets of handlers that capture this object.
    m_Group.Clear();
}

void ac_FPParkourBodyAnimator::LateUpdate() {
    // The placement adds to where the base's cycle put the body, so it runs
    // only on frames where that cycle ran (a paused frame would stack it).
    if (!CanAnimate()) {
        return;
    }
    // Order matters: the animator is chosen before the parameters are written to it, and the ledge
    // placement comes last because it builds on the position, and replaces the rotation, that the
    // cycle leaves.
    ResolveAnimator();
    BodyAnimatorBase::LateUpdate();
    UpdateLedgeGrabPosition();
}

// Gate for UpdateBody and UpdateSpine. Without a parkour component it answers false, so the body
// simply behaves as the base class has it.
bool ac_FPParkourBodyAnimator::HoldsTheLedge() const {
    const ac_FPParkour* parkour = m_Parkour.Get();
    return parkour != nullptr && (parkour->IsHanging() || parkour->IsLedgeGrabbing());
}

void ac_FPParkourBodyAnimator::UpdateBody() {
    if (!HoldsTheLedge()) {
        BodyAnimatorBase::UpdateBody();
        return;
    }
    // The body is a child of the player: holding its world yaw keeps it
    // from turning with the view.
    GetTransform()->SetRotation(engine::Quaternion::Euler(0.0f, GetBodyYaw(), 0.0f));
}

void ac_FPParkourBodyAnimator::UpdateSpine() {
    if (!HoldsTheLedge()) {
        BodyAnimatorBase::UpdateSpine();
    }
}

void ac_FPParkourBodyAnimator::UpdateAnimator() {
    // The base goes first, so its own update has run even when the check below returns early.
    BodyAnimatorBase::UpdateAnimator();
    const ac_FPParkour* parkour = m_Parkour.Get();
    if (m_Animator == nullptr || parkour == nullptr) {
        return;
    }
    engine::Animator& a = *m_Animator;
    // Here and in the pairs below, the Start and Is parameters receive the same state. A Start
    // parameter therefore stays true for the whole move and is not a one-frame pulse.
    a.SetBool("StartLedgeGrab", parkour->IsLedgeGrabbing());
    a.SetBool("IsLedgeGrabbing", parkour->IsLedgeGrabbing());
    a.SetBool("IsLedgeHanging", parkour->IsHanging());
    a.SetBool("Hanging", parkour->IsHanging());
    a.SetFloat("ParkourHeight", parkour->DistancePlayerToTop);
    a.SetBool("WallRunning", parkour->IsWallRunning());
    a.SetBool("StartDash", parkour->Dashing());
    a.SetBool("IsDashing", parkour->Dashing());
    a.SetBool("StartGroundSlide", parkour->GroundSliding());
    a.SetBool("IsGroundSliding", parkour->GroundSliding());
    a.SetBool("StartWallHang", parkour->IsWallHanging());
    a.SetBool("IsWallHanging", parkour->IsWallHanging());
    a.SetFloat("WallAngle", parkour->WallAngle());
    // Tells a jump's rise from its fall.
    a.SetFloat("VerticalSpeed", m_LocalVelocity.y);
}

void ac_FPParkourBodyAnimator::ResolveAnimator() {
    // Each skin model carries its own animator; the shown skin can change
    // when the level starts, so follow the active one.
    if (m_Animator != nullptr && m_Animator->IsActiveAndEnabled()) {
        return;
    }
    m_Animator = GetComponent<engine::Animator>();
    if (m_Animator == nullptr) {
        m_Animator = GetComponentInChildren<engine::Animator>();
    }
}

void ac_FPParkourBodyAnimator::UpdateLedgeGrabPosition() {
    const ac_FPParkour* parkour = m_Parkour.Get();
    // Narrower than HoldsTheLedge: a body that only hangs keeps its place, and just the grab
    // itself moves it.
    if (parkour == nullptr || !parkour->IsLedgeGrabbing()) {
        return;
    }
    engine::Transform* body = GetTransform();
    body->SetPosition(body->GetPosition() + LedgeGrabOffsetPosition);
    // Face into the wall: the normal's horizontal part, reversed.
    const engine::Vector3 normal = parkour->WallNormal();
    const engine::Vector3 facing{-normal.x, 0.0f, -normal.z};
    // A wall normal of (0.6, 0.8, 0) gives (-0.6, 0, 0), normalized to (-1, 0, 0). A normal
    // pointing straight up leaves nothing horizontal to face, so the rotation is kept; the limit
    // is on the squared length, which means a length of 0.001.
    if (facing.SqrMagnitude() > 1e-6f) {
        body->SetRotation(engine::Quaternion::LookRotation(facing.Normalized()));
    }
}

void ac_FPParkourBodyAnimator::OnLedgeGrabStart() {
    // Saved afresh at each start, so an angle changed since Start is the one that comes back.
    m_originalFeetAdjustAngle = FeetAdjustAngle;
    FeetAdjustAngle = m_climbLedgeFeetAdjustAngle;
}

void ac_FPParkourBodyAnimator::OnLedgeGrabStop() {
    FeetAdjustAngle = m_originalFeetAdjustAngle;
}

} // namespace game
