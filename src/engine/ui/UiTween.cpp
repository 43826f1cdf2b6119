#include "engine/ui/UiTween.h"

#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine::ui {

bool UiTween::IsOpen() const {
    if (m_Phase != Phase::Idle) {
        return m_Phase == Phase::Opening;
    }
    return GetGameObject() != nullptr && GetGameObject()->ActiveSelf();
}

float UiTween::CurrentScale() const {
    return Mathf::Clamp01(GetTransform()->GetLocalScale().x);
}

void UiTween::SetScale(float scale) {
    GetTransform()->SetLocalScale({scale, scale, scale});
}

void UiTween::Open() {
    if (IsOpen()) {
        return;
    }
    // A closed object starts from nothing; a closing one turns back where it is.
    m_Progress = m_Phase == Phase::Closing ? CurrentScale() : 0.0f;
    SetScale(m_Progress);
    // Set before activating, so OnEnable knows this is an animated open.
    m_Phase = Phase::Opening;
    GetGameObject()->SetActive(true);
    if (!IsEnabled() || !(m_Duration > 0.0f)) {
        FinishOpen();
    }
}

void UiTween::Close() {
    if (!IsOpen()) {
        return;
    }
    m_Progress = m_Phase == Phase::Opening ? CurrentScale() : 1.0f;
    // Without updates (disabled, or hidden by a parent) the animation could
    // never finish, so it ends now.
    if (!IsActiveAndEnabled() || !(m_Duration > 0.0f)) {
        FinishClose();
        return;
    }
    m_Phase = Phase::Closing;
}

void UiTween::OpenClose() {
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

void UiTween::Update() {
    if (m_Phase == Phase::Idle) {
        return;
    }
    const float step = Time::GetUnscaledDeltaTime() / m_Duration;
    if (m_Phase == Phase::Opening) {
        m_Progress += step;
        if (m_Progress >= 1.0f) {
            FinishOpen();
            return;
        }
    } else {
        m_Progress -= step;
        if (m_Progress <= 0.0f) {
            FinishClose();
            return;
        }
    }
    SetScale(m_Progress);
}

void UiTween::OnEnable() {
    // Shown by other code (SetActive) after a close: show it whole, not at scale 0.
    if (m_Phase == Phase::Idle) {
        m_Progress = 1.0f;
        SetScale(1.0f);
    }
}

void UiTween::OnDisable() {
    // Hidden midway (by a parent or other code): jump to the end quietly,
    // since handlers that open or close things must not run inside a
    // deactivation.
    if (m_Phase == Phase::Closing) {
        m_Phase = Phase::Idle;
        m_Progress = 0.0f;
        SetScale(0.0f);
        GetGameObject()->SetActive(false);
    } else if (m_Phase == Phase::Opening) {
        m_Phase = Phase::Idle;
        m_Progress = 1.0f;
        SetScale(1.0f);
    }
}

void UiTween::FinishOpen() {
    m_Phase = Phase::Idle;
    m_Progress = 1.0f;
    SetScale(1.0f);
    m_OnOpened.Invoke();
}

void UiTween::FinishClose() {
    m_Phase = Phase::Idle;
    m_Progress = 0.0f;
    SetScale(0.0f);
    GetGameObject()->SetActive(false);
    m_OnClosed.Invoke();
}

Connection UiTween::AddOpenedHandler(std::function<void()> handler) {
    return m_OnOpened.Connect(std::move(handler));
}

Connection UiTween::AddClosedHandler(std::function<void()> handler) {
    return m_OnClosed.Connect(std::move(handler));
}

void UiTween::Reflect(reflect::TypeBuilder<UiTween>& type) {
    type.Field("duration", &UiTween::m_Duration);
}

} // namespace engine::ui
