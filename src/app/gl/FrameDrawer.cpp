/*
 * Draws one frame: picks a view pose, builds and culls the draw list for it, renders the scene and
 * puts the UI on top. ChooseView must run before the build, because it also sets which root the
 * list hides. The pose lives on between frames, so a frame without a usable camera repeats the
 * last view.
 */
#include "app/gl/FrameDrawer.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "framework/FirstPersonCamera.h"
#include "framework/PlayerEventHub.h"

#include <SDL.h>

namespace app {

namespace {
// Looking for the player's camera walks the scene: not every frame.
constexpr int kSearchEveryFrames = 30;
} // namespace

FrameDrawer::FrameDrawer(Window& window, SceneRenderer& renderer, UiLayer& ui,
                         bool showTouchControls)
    : m_Window(window), m_Renderer(renderer), m_Ui(ui), m_ShowTouchControls(showTouchControls) {
    // The view until a camera is first found.
    m_Pose.position = {0.0f, 2.0f, -8.0f};
}

void FrameDrawer::ChooseView() {
    // Both are reset each frame, so nothing from an earlier player view stays on when a Camera
    // component takes over.
    m_PlayerView = false;
    m_DrawList.SetHiddenRoot(nullptr);
    if (const engine::Camera* camera = engine::Camera::Main()) {
        const engine::Transform* t = camera->GetTransform();
        m_Pose = {t->GetPosition(), t->GetRotation(), camera->fieldOfView, camera->nearClipPlane,
                  camera->farClipPlane};
        return;
    }
    framework::FirstPersonCamera* player = m_PlayerCamera.Get();
    // The counter moves only while there is no player camera, so the first search comes on the
    // 30th such frame.
    if (player == nullptr && ++m_FramesSinceSearch >= kSearchEveryFrames) {
        m_FramesSinceSearch = 0;
        m_PlayerCamera = engine::GameObject::FindObjectOfType<framework::FirstPersonCamera>();
        player = m_PlayerCamera.Get();
    }
    if (player == nullptr || !player->IsActiveAndEnabled()) {
        return; // keep the last pose
    }
    const engine::Transform* t = player->GetCameraTransform();
    m_Pose.position = t->GetPosition();
    m_Pose.rotation = t->GetRotation();
    m_Pose.fieldOfView = player->RenderingFieldOfView;
    m_PlayerView = true;
    if (player->IsFirstPerson()) {
        // The eyes sit inside the player's own body: do not draw it.
        const auto* hub = player->GetComponentInParent<framework::PlayerEventHub>();
        // Without a hub above the camera, the parent of the camera's transform is hidden instead.
        m_DrawList.SetHiddenRoot(hub != nullptr ? hub->GetTransform() : t->GetParent());
    }
}

void FrameDrawer::Draw() {
    int width = 0;
    int height = 0;
    m_Window.DrawableSize(width, height);
    // This also keeps a zero height out of the aspect ratio below.
    if (width <= 0 || height <= 0) {
        return; // minimised
    }
    ChooseView();
    const uint64_t buildStart = SDL_GetPerformanceCounter();
    m_DrawList.Build();
    m_DrawListSeconds = static_cast<double>(SDL_GetPerformanceCounter() - buildStart) /
                        static_cast<double>(SDL_GetPerformanceFrequency());
    const engine::FrameView frame =
        engine::BuildFrameView(m_Pose, static_cast<float>(width) / static_cast<float>(height));
    // Culling needs the matrices of this frame's pose and the list just built; Render then draws
    // only the visible ranges.
    m_DrawList.Cull(frame.projection * frame.view);
    m_Renderer.Render(frame, m_DrawList, width, height);
    m_Ui.Draw({static_cast<float>(width), static_cast<float>(height)}, m_Renderer.Textures(),
              m_ShowTouchControls);
}

} // namespace app
