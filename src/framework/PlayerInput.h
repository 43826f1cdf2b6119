#pragma once

#include "framework/hub/HubGroup.h"
#include "framework/hub/StatefulComponent.h"

namespace framework {

class FirstPersonCamera;
class PlayerEventHub;

// The player's own input, read every frame from the input layer: move
// vector, look, and the Run, Jump and Crouch activities (held tries to
// start, released tries to stop). While the gameplay-input flag is false
// none of it runs and the move vector reads zero. Subclasses replace single
// inputs (a jump bound to another button).
class PlayerInput : public StatefulComponent {
    PARKOUR_COMPONENT(PlayerInput, StatefulComponent)

public:
    bool AllowGameplayInput = true;

    static void Reflect(engine::reflect::TypeBuilder<PlayerInput>& type);

    void ToggleThirdPerson();
    PlayerEventHub* GetHub() const;
    FirstPersonCamera* GetCamera() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    virtual void InputMove();
    virtual void InputCamera();
    virtual void InputRun();
    virtual void InputJump();
    virtual void InputCrouch();

private:
    engine::Handle<PlayerEventHub> m_Hub;
    engine::Handle<FirstPersonCamera> m_Camera;
    HubGroup m_Group;
};

} // namespace framework
