#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

#include <functional>

namespace engine::ui {

// The open/close animation of its own object: Open activates the object and
// grows its scale from 0 to 1, Close shrinks it to 0 and then deactivates
// it, each over `duration` seconds of unscaled time, so it also plays while
// the game is paused or its time scale is 0. Reversing midway continues
// from the current scale. A disabled tween (or a duration of 0) jumps to the
// end at once. Opened/closed handlers run when an animation reaches its end;
// one cut short by a deactivation jumps to its end without them. The tween
// owns its object's scale: an object shown by plain SetActive shows at 1.
class UiTween final : public Component {
    PARKOUR_COMPONENT(UiTween, Component)

public:
    void Open();
    void Close();
    // Open when closed or closing, close otherwise.
    void OpenClose();
    // Open, or opening.
    bool IsOpen() const;
    bool IsAnimating() const { return m_Phase != Phase::Idle; }

    float GetDuration() const { return m_Duration; }
    void SetDuration(float seconds) { m_Duration = seconds; }

    Connection AddOpenedHandler(std::function<void()> handler);
    Connection AddClosedHandler(std::function<void()> handler);

    static void Reflect(reflect::TypeBuilder<UiTween>& type);

private:
    enum class Phase { Idle, Opening, Closing };

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    float CurrentScale() const;
    void SetScale(float scale);
    void FinishOpen();
    void FinishClose();

    Signal<> m_OnOpened;
    Signal<> m_OnClosed;
    float m_Duration = 0.25f;
    float m_Progress = 1.0f;
    Phase m_Phase = Phase::Idle;
};

} // namespace engine::ui
