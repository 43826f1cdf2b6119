#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Handle.h"
#include "framework/BodyAnimatorBase.h"
#include "framework/hub/HubGroup.h"

namespace engine {
class CharacterCapsule;
}

namespace game {

class ac_FPParkour;

// The parkour player's full body: the base's walk, run and look plus the
// parkour parameters for the body's state machine, the body set against the
// wall while a ledge is grabbed, and no body turn or spine bend while
// hanging or grabbing.
class ac_FPParkourBodyAnimator final : public framework::BodyAnimatorBase {
    PARKOUR_COMPONENT(ac_FPParkourBodyAnimator, framework::BodyAnimatorBase)

public:
    engine::Vector3 LedgeGrabOffsetPosition; // world axes; per body model
    engine::Handle<engine::CharacterCapsule> charactercontroller;
    engine::Handle<framework::CharacterMotor> m_Controller;
    engine::Handle<ac_FPParkour> m_Parkour;
    float m_climbLedgeFeetAdjustAngle = 95.0f;
    float m_originalFeetAdjustAngle = 0.0f;

    static void Reflect(engine::reflect::TypeBuilder<ac_FPParkourBodyAnimator>& type);

    ac_FPParkour* Parkour() const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void UpdateAnimator() override;
    void UpdateBody() override;
    void UpdateSpine() override;
    void Start() override;
    virtual void UpdateLedgeGrabPosition();
    virtual void OnLedgeGrabStart();
    virtual void OnLedgeGrabStop();

private:
    void OnEnable() override;
    void OnDisable() override;
    bool HoldsTheLedge() const;
    void ResolveAnimator();

    framework::HubGroup m_Group;
};

} // namespace game
