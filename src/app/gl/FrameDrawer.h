#pragma once

#include "app/gl/SceneRenderer.h"
#include "app/sdl/Window.h"
#include "app/ui/UiLayer.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Runtime.h"

namespace framework {
class FirstPersonCamera;
}

namespace app {

// The runtime's draw step in a window: the scene from the active camera
// (a Camera component, else the player's first-person camera), then the UI.
class FrameDrawer final : public engine::FrameSystem {
public:
    FrameDrawer(Window& window, SceneRenderer& renderer, UiLayer& ui, bool showTouchControls);

    void Draw() override;
    // The pose the last frame was drawn from.
    const engine::ViewPose& LastPose() const { return m_Pose; }
    // True when the player's own camera is drawing (the pointer may turn it).
    bool IsPlayerViewActive() const { return m_PlayerView; }
    int LastDrawCalls() const { return m_Renderer.LastDrawCalls(); }
    // For the frame-time overlay: the last DrawList::Build's CPU seconds.
    double LastDrawListSeconds() const { return m_DrawListSeconds; }
    const engine::DrawList& LastDrawList() const { return m_DrawList; }

private:
    void ChooseView();

    Window& m_Window;
    SceneRenderer& m_Renderer;
    UiLayer& m_Ui;
    bool m_ShowTouchControls;
    engine::DrawList m_DrawList;
    engine::ViewPose m_Pose;
    engine::Handle<framework::FirstPersonCamera> m_PlayerCamera;
    int m_FramesSinceSearch = 0;
    bool m_PlayerView = false;
    double m_DrawListSeconds = 0;
};

} // namespace app
