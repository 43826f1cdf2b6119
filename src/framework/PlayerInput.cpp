/*
 * Turns the input layer's axes and buttons into player actions once per frame. Update writes the
 * move vector to the hub, passes look motion to the camera, then asks the Run, Jump and Crouch
 * activities to start or stop, so their conditions can still refuse. The hub and camera are looked
 * up once in Awake; without a hub Update does nothing, and without a camera only the look step is
 * skipped. While enabled, the component also serves its gameplay-input flag through the hub, so
 * other code can read or switch it there.
 */
#include "framework/PlayerInput.h"

#include "engine/input/InputSystem.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "framework/FirstPersonCamera.h"
#include "framework/PlayerEventHub.h"

namespace framework {

void PlayerInput::Reflect(engine::reflect::TypeBuilder<PlayerInput>& type) {
    type.Field("AllowGameplayInput", &PlayerInput::AllowGameplayInput);
}

void PlayerInput::Awake() {
    StatefulComponent::Awake();
    m_Hub = GetComponentInParent<PlayerEventHub>();
    m_Camera = GetComponentInChildren<FirstPersonCamera>(true);
}

PlayerEventHub* PlayerInput::GetHub() const {
    return m_Hub.Get();
}

FirstPersonCamera* PlayerInput::GetCamera() const {
    return m_Camera.Get();
}

void PlayerInput::OnEnable() {
    if (PlayerEventHub* hub = m_Hub.Get()) {
        m_Group = hub->Register();
        m_Group.Serve<bool>(
            hub->InputAllowGameplay, [this] { return AllowGameplayInput; },
            [this](const bool& allow) { AllowGameplayInput = allow; });
    }
}

void PlayerInput::OnDisable() {
    m_Group.Clear();
}

void PlayerInput::ToggleThirdPerson() {
    if (FirstPersonCamera* camera = m_Camera.Get()) {
        camera->SetFirstPerson(!camera->IsFirstPerson());
    }
}

void PlayerInput::Update() {
    PlayerEventHub* hub = m_Hub.Get();
    if (hub == nullptr) {
        return;
    }
    // Only the move vector is cleared here. The activities get neither TryStart nor TryStop, so
    // one that is already running is not ended by this branch.
    if (!AllowGameplayInput) {
        hub->InputMoveVector.Set({});
        return;
    }
    // The input methods use m_Hub without a null test and rely on the check above; an override
    // called from here may do the same.
    InputMove();
    InputCamera();
    InputRun();
    InputJump();
    InputCrouch();
}

void PlayerInput::InputMove() {
    engine::Vector2 move{engine::Input::GetAxisRaw("Horizontal"),
                         engine::Input::GetAxisRaw("Vertical")};
    // Raw axes (1, 1) have squared length 2 and become about (0.71, 0.71), while a half-pushed
    // (0.5, 0) stays as it is and keeps its slower speed.
    if (move.SqrMagnitude() > 1.0f) {
        move = move.Normalized(); // diagonals are no faster
    }
    m_Hub->InputMoveVector.Set(move);
}

void PlayerInput::InputCamera() {
    if (FirstPersonCamera* camera = m_Camera.Get()) {
        camera->ApplyLookInput(
            {engine::Input::GetAxisRaw("Mouse X"), engine::Input::GetAxisRaw("Mouse Y")});
    }
}

void PlayerInput::InputRun() {
    if (engine::Input::GetButton("Run")) {
        m_Hub->Run.TryStart();
    } else {
        m_Hub->Run.TryStop();
    }
}

void PlayerInput::InputJump() {
    // TryStart is repeated on every frame the button is held, so a start refused now is asked for
    // again on the next frame; while the activity is active the call just returns false.
    if (engine::Input::GetButton("Jump")) {
        m_Hub->Jump.TryStart();
    } else {
        m_Hub->Jump.TryStop();
    }
}

void PlayerInput::InputCrouch() {
    if (engine::Input::GetButton("Crouch")) {
        m_Hub->Crouch.TryStart();
    } else {
        m_Hub->Crouch.TryStop();
    }
}

} // namespace framework
