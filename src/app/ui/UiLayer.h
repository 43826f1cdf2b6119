#pragma once

#include "app/ui/ControlLabels.h"
#include "app/ui/FontAtlas.h"
#include "app/ui/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UiRect.h"

#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Component;
class GameObject;
namespace ui {
class Canvas;
}
} // namespace engine

namespace app {

class TextureCache;

// Draws the canvases of the UI layer with ImGui and hands the player's
// clicks, slider drags, list picks and typing back to the widgets; also the
// on-screen touch controls and the developer log overlay. Lives while the
// window's GL context does; everything runs on the main thread.
class UiLayer {
public:
    UiLayer() = default;
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    // Sets up ImGui on the window's GL context with the CJK font.
    bool Init(SDL_Window* window, void* glContext, std::string& error);
    void Shutdown();

    // One SDL event; true when a widget took it (the game must not see it).
    bool HandleEvent(const SDL_Event& event, engine::Vector2 windowSize);
    // Draws the frame's UI over the scene (call after the scene is drawn).
    void Draw(engine::Vector2 windowSize, TextureCache& textures, bool showTouchControls);

    void ToggleDeveloperOverlay() { m_ShowLog = !m_ShowLog; }
    bool IsDeveloperOverlayShown() const { return m_ShowLog; }
    // True while a text field has the keyboard (keys must not move the player).
    bool HasTextFocus() const { return m_Focused.Get() != nullptr; }
    // While the pointer turns the view, clicks do not reach the widgets.
    void SetPointerCaptured(bool captured) { m_PointerCaptured = captured; }
    // Texts name the controls of this scheme ("{Run}"); the on-screen
    // touch controls show only on the touch scheme. labels may be null;
    // Draw keeps them in the current language.
    void SetControls(ControlLabels* labels, ControlScheme scheme) {
        m_Labels = labels;
        m_Scheme = scheme;
    }
    // The frame-time overlay (F3): drawn with the numbers of the last frame.
    void SetFrameStatsShown(bool shown) { m_ShowStats = shown; }
    void SetFrameStats(const FrameStats& stats) { m_Stats = stats; }
    // CPU seconds of the last Draw (for the overlay's UI line).
    double LastDrawSeconds() const { return m_DrawSeconds; }

private:
    struct Hit {
        engine::Handle<engine::Component> widget;
        engine::ui::Rect rect; // screen pixels, y up
    };
    // An open dropdown or popup list: its entries drawn under it.
    struct OpenList {
        engine::Handle<engine::Component> widget;
        engine::ui::Rect rect;
        float rowHeight = 0;
        int count = 0;
    };

    // One ImGui frame of every canvas, NewFrame to Render.
    void BuildFrame(engine::Vector2 screen, TextureCache& textures, bool showTouchControls);
    void CollectCanvases();
    // The canvases' own draw list, for frames without ImGui windows.
    void BeginOwnList(engine::Vector2 screen);
    void EndOwnList(engine::Vector2 screen);
    void DrawObject(const engine::GameObject& object, engine::Vector2 screen, float scale,
                    TextureCache& textures, bool backdrop);
    void DrawHints(const engine::ui::Canvas& canvas, engine::Vector2 screen,
                   TextureCache& textures);
    void DrawOpenList(engine::Vector2 screen);
    void DrawTouchControls(engine::Vector2 screen);
    void DrawDeveloperOverlay();
    void PullLogLines();
    const std::string& VisibleText(const class engine::Component& text);

    bool PointerDown(engine::Vector2 position, engine::Vector2 screen);
    void PointerMove(engine::Vector2 position);
    void PointerUp(engine::Vector2 position);
    bool HitWidget(engine::Vector2 position, engine::Vector2 screen, Hit& hit);
    bool HitObject(const engine::GameObject& object, engine::Vector2 position,
                   engine::Vector2 screen, Hit& hit);
    bool HitOpenList(engine::Vector2 position);
    void Focus(engine::Component* field);

    bool m_Ready = false;
    FontAtlas m_Fonts;
    ImFont* m_Font = nullptr; // m_Fonts' font, renewed when it grows
    float m_FontPixels = 32.0f;
    std::vector<engine::ui::Canvas*> m_Canvases; // reused each frame
    // Where this frame's widgets go: ImGui's background and foreground
    // lists in a whole ImGui frame, else m_OwnList for both.
    ImDrawList* m_Draw = nullptr;
    ImDrawList* m_DrawOnTop = nullptr;
    ImDrawList m_OwnList{nullptr}; // shares the context's data once Init made it
    ImDrawList* m_OwnLists[1] = {nullptr};
    ImDrawData m_OwnData;
    bool m_WholeFrame = true;
    bool m_FontsChanged = true; // the draw lists' shared data needs an ImGui frame
    struct CachedText {
        uint32_t version = 0;
        ControlScheme scheme = ControlScheme::Keyboard;
        uint32_t labels = 0; // the labels' revision it was filled with
        std::string visible;
    };
    std::unordered_map<uint64_t, CachedText> m_Texts; // by object id and generation
    Hit m_Pressed;
    bool m_Dragging = false;
    OpenList m_Open;
    engine::Handle<engine::Component> m_Focused;
    engine::LogCapture m_LogCapture;
    std::deque<std::string> m_LogLines;
    bool m_ShowLog = false;
    bool m_PointerCaptured = false;
    bool m_ScrollLog = false;
    bool m_ShowTouch = false;
    ControlLabels* m_Labels = nullptr;
    ControlScheme m_Scheme = ControlScheme::Keyboard;
    bool m_ShowStats = false;
    FrameStats m_Stats;
    double m_DrawSeconds = 0;
};

} // namespace app
