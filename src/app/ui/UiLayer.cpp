/*
 * Lays out and draws the game's own widgets through ImGui draw lists, and uses ImGui's windows
 * just for the developer overlays. Draw is the way in: it pulls log lines, lets the labels follow
 * the language, builds the frame and hands the result to the GL backend. While building, widget
 * texts are noted in the font atlas; if glyphs are lacking, the atlas is rebuilt and the frame
 * built a second time. Widget rects count y upwards, so they are flipped at the point of drawing.
 * Init must succeed first; after Shutdown, Draw does nothing.
 */
#include "app/ui/UiLayer.h"

#include "app/gl/GlApi.h"
#include "app/gl/GlContext.h"
#include "app/gl/TextureCache.h"
#include "app/ui/WidgetSet.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PopupList.h"
#include "engine/ui/ScrollTextList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/SimpleHud.h"
#include "framework/TouchControls.h"
#include "platform/LocalizationService.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>

namespace app {

using engine::Vector2;
using engine::ui::Rect;

namespace {
// WenQuanYi Micro Hei covers Chinese, Latin and Cyrillic.
const std::vector<std::string> kFontPaths = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
};
constexpr size_t kLogLinesKept = 300;

// alphaScale fades a widget without changing its colour; toggles and sliders that are not
// interactable use 0.5.
ImU32 ToImColor(const engine::Color& c, float alphaScale = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alphaScale));
}

// ImGui counts y downwards from the top.
ImVec2 TopLeft(const Rect& r, Vector2 screen) {
    // On a screen 720 high, a rect at y 100 and 50 high has its top at 720 - 100 - 50 = 570 and
    // its bottom at 720 - 100 = 620.
    return {r.x, screen.y - r.y - r.height};
}
ImVec2 BottomRight(const Rect& r, Vector2 screen) {
    return {r.x + r.width, screen.y - r.y};
}

// Channel by channel, so white leaves the other colour as it was.
engine::Color Multiply(engine::Color a, engine::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A window: a top-level panel of a canvas with a picture behind it (pause,
// options, results, death, loading). Hints give way to it.
bool HasOpenWindow(const engine::ui::Canvas& canvas) {
    if (!canvas.IsActiveAndEnabled()) {
        return false;
    }
    // Direct children only: a picture deeper down does not make a window.
    for (const engine::Transform* child : canvas.GetTransform()->Children()) {
        const engine::GameObject& object = *child->GetGameObject();
        if (!object.ActiveInHierarchy()) {
            continue;
        }
        const WidgetSet widgets = FindWidgets(object);
        // A picture with a button on the same object is the button's face, not a window's
        // background.
        if (widgets.image != nullptr && widgets.image->IsEnabled() && widgets.button == nullptr) {
            return true;
        }
    }
    return false;
}

// Packs two numbers into one cache key, the id in the upper 32 bits: id 5 with generation 2 gives
// 0x500000002. An object with the same id but another generation thus gets its own entry. The cast
// must come before the shift, as a 32-bit value cannot be shifted by 32.
uint64_t ObjectKey(const engine::Object& object) {
    return static_cast<uint64_t>(object.GetInstanceID()) << 32 | object.SlotGeneration();
}

// A backdrop keeps a hint readable over a bright sky or a white wall.
void AlignedText(ImDrawList* draw, ImFont* font, float size, const Rect& rect, Vector2 screen,
                 engine::ui::TextAlignment alignment, ImU32 color, const std::string& text,
                 bool backdrop) {
    if (text.empty() || size <= 0.0f) {
        return;
    }
    // Measured with wrapping at the rect's width, so the extent covers all lines and the text is
    // placed as one block.
    const ImVec2 extent =
        font->CalcTextSizeA(size, FLT_MAX, rect.width, text.c_str(), text.c_str() + text.size());
    // Relies on the enum listing three columns per row: 5 is column 2, row 1, so right and middle.
    // The shift below is then none, half or all of the free space: a text 100 wide in a rect 300
    // wide starts at 200 in column 2.
    const int index = static_cast<int>(alignment);
    const int column = index % 3; // left, centre, right
    const int row = index / 3;    // upper, middle, lower
    const ImVec2 origin = TopLeft(rect, screen);
    const float x = origin.x + (rect.width - extent.x) * 0.5f * static_cast<float>(column);
    const float y = origin.y + (rect.height - extent.y) * 0.5f * static_cast<float>(row);
    if (backdrop) {
        const float pad = size * 0.35f;
        draw->AddRectFilled(ImVec2(x - pad, y - pad * 0.5f),
                            ImVec2(x + extent.x + pad, y + extent.y + pad * 0.5f),
                            IM_COL32(0, 0, 0, 150), pad);
    }
    // One pixel wider than measured, so that rounding does not wrap a line that just fitted.
    draw->AddText(font, size, ImVec2(x, y), color, text.c_str(), text.c_str() + text.size(),
                  rect.width + 1.0f);
}
} // namespace

UiLayer::~UiLayer() {
    Shutdown();
}

// A failure undoes what was set up before it, in reverse order, and returns before m_Ready is set,
// so Shutdown does not take the same parts down twice.
bool UiLayer::Init(SDL_Window* window, void* glContext, std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini beside the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
        error = "the UI cannot use the window";
        ImGui::DestroyContext();
        return false;
    }
    // The shader version must suit the context: a GLES context does not accept the desktop one.
    const char* glslVersion = IsGlesContext() ? "#version 300 es" : "#version 330 core";
    if (!ImGui_ImplOpenGL3_Init(glslVersion)) {
        error = "the UI cannot draw with this GL context";
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    // The backend's own font texture would be a full RGBA copy: let it
    // make its shaders with the tiny default font, then drop that for the
    // alpha-only atlas of the glyphs in use.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    m_Fonts.Init(kFontPaths, m_FontPixels);
    m_Font = m_Fonts.Font();
    // The list borrows this data from the ImGui context, so it must not be drawn into after
    // DestroyContext.
    m_OwnList._Data = ImGui::GetDrawListSharedData();
    m_FontsChanged = true;
    m_Ready = true;
    return true;
}

// The atlas texture and the backends go before the context. The destructor calls this too, so
// m_Ready makes a second call do nothing.
void UiLayer::Shutdown() {
    if (!m_Ready) {
        return;
    }
    m_Fonts.Release();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    m_Ready = false;
}

// Returns a text as shown, with its braces expanded, from a cache. It is worked out again when the
// text's version, the control scheme or the labels' revision changes. Noting the glyphs on a
// refill is enough, as the atlas does not forget them. The component must be a Text, since the
// cast is unchecked.
const std::string& UiLayer::VisibleText(const engine::Component& component) {
    const auto& text = static_cast<const engine::ui::Text&>(component);
    CachedText& cached = m_Texts[ObjectKey(text)];
    const uint32_t labels = m_Labels != nullptr ? m_Labels->Revision() : 0;
    // The stored version is one higher than the text's, so version 0 is kept as 1 and differs from
    // a zero entry.
    if (cached.version != text.GetVersion() + 1 || cached.scheme != m_Scheme ||
        cached.labels != labels) {
        cached.visible = text.GetVisibleText();
        if (m_Labels != nullptr && cached.visible.find('{') != std::string::npos) {
            cached.visible = m_Labels->Expand(cached.visible, m_Scheme);
        }
        cached.version = text.GetVersion() + 1;
        m_Fonts.Note(cached.visible);
        cached.scheme = m_Scheme;
        cached.labels = labels;
    }
    return cached.visible;
}

void UiLayer::CollectCanvases() {
    // Canvases register themselves when they become active; sorting a
    // handful by order (insertion: stable, no allocation) is all that is left.
    const auto& enabled = engine::ui::Canvas::Enabled();
    // Sorted in a copy, which leaves the canvases' own register in its order.
    m_Canvases.assign(enabled.begin(), enabled.end());
    for (size_t i = 1; i < m_Canvases.size(); ++i) {
        engine::ui::Canvas* canvas = m_Canvases[i];
        size_t j = i;
        // Lower orders are drawn first and end up underneath. Orders 1, 3, 2 move 3 one place up
        // and put 2 between; the strict comparison leaves equal orders as registered.
        for (; j > 0 && m_Canvases[j - 1]->GetSortingOrder() > canvas->GetSortingOrder(); --j) {
            m_Canvases[j] = m_Canvases[j - 1];
        }
        m_Canvases[j] = canvas;
    }
}

// ---- drawing --------------------------------------------------------------

void UiLayer::Draw(Vector2 screen, TextureCache& textures, bool showTouchControls) {
    if (!m_Ready) {
        return;
    }
    // Comes before the build, so that glyphs of new log lines are already noted when NeedsRebuild
    // is asked.
    PullLogLines();
    if (m_Labels != nullptr) {
        // A language chosen this frame names the controls in this frame.
        const auto& localization = platform::LocalizationService::Instance();
        m_Labels->Follow(localization.CurrentLanguage(), localization.Table());
    }
    BuildFrame(screen, textures, showTouchControls);
    // Asked only after BuildFrame, which has closed any ImGui frame with Render; the atlas is
    // locked before that.
    if (m_Fonts.NeedsRebuild()) {
        // A text brought glyphs the atlas lacks: grow it and lay the frame
        // out again, so that no frame shows a missing glyph.
        m_Fonts.Rebuild();
        // The rebuild threw the old ImFont away, so the second layout needs the new pointer.
        m_Font = m_Fonts.Font();
        m_FontsChanged = true;
        BuildFrame(screen, textures, showTouchControls);
    }
    // Only the last build is rendered, and m_WholeFrame tells which of the two draw data it
    // filled.
    ImGui_ImplOpenGL3_RenderDrawData(m_WholeFrame ? ImGui::GetDrawData() : &m_OwnData);
}

void UiLayer::BuildFrame(Vector2 screen, TextureCache& textures, bool showTouchControls) {
    // ImGui's own frame (its windows, the hidden fallback window it always
    // begins, mouse and cursor polling) only serves the log and frame-time
    // overlays; the canvases need nothing but a draw list. It still runs
    // the first time and after the font grew, to set up the draw lists'
    // shared data (white pixel, font, anti-aliasing).
    m_WholeFrame = m_ShowLog || m_ShowStats || m_FontsChanged;
    // Cleared once read, so one font change forces one whole ImGui frame. Draw sets it again
    // before its second build.
    m_FontsChanged = false;
    uint64_t start = 0;
    if (m_WholeFrame) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // The clock starts after the backends' NewFrame calls, which keeps them out of
        // m_DrawSeconds.
        start = SDL_GetPerformanceCounter();
        ImGui::NewFrame();
        m_Draw = ImGui::GetBackgroundDrawList();
        m_DrawOnTop = ImGui::GetForegroundDrawList();
    } else {
        start = SDL_GetPerformanceCounter();
        BeginOwnList(screen);
        // Both pointers share one list here. An open dropdown still covers the rest because
        // DrawOpenList runs after the canvases and touch controls.
        m_Draw = &m_OwnList;
        m_DrawOnTop = &m_OwnList;
    }
    CollectCanvases();
    // The touch buttons belong to the touch scheme: a keyboard or gamepad
    // player sees none of them (their pictures included).
    m_ShowTouch = showTouchControls && m_Scheme == ControlScheme::Touch;
    for (const engine::ui::Canvas* canvas : m_Canvases) {
        if (!canvas->IsActiveAndEnabled()) {
            continue;
        }
        if (canvas->IsHints()) {
            DrawHints(*canvas, screen, textures);
            continue;
        }
        // The factor is worked out per canvas and handed down the tree, where it scales the font
        // sizes.
        const float scale = canvas->ScaleFactor(screen);
        for (engine::Transform* child : canvas->GetTransform()->Children()) {
            DrawObject(*child->GetGameObject(), screen, scale, textures, false);
        }
    }
    if (m_ShowTouch) {
        DrawTouchControls(screen);
    }
    DrawOpenList(screen);
    if (m_WholeFrame) {
        if (m_ShowLog) {
            DrawDeveloperOverlay();
        }
        if (m_ShowStats) {
            DrawFrameStats(m_Stats);
        }
        ImGui::Render();
    } else {
        EndOwnList(screen);
    }
    // Covers the layout but not the GL rendering in Draw. When a frame is built twice, the second
    // pass overwrites the first one's time.
    m_DrawSeconds = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                    static_cast<double>(SDL_GetPerformanceFrequency());
}

void UiLayer::BeginOwnList(Vector2 screen) {
    ImGuiIO& io = ImGui::GetIO();
    // No ImGui window is open: nothing of ImGui's wants the pointer or keys,
    // and what its input handler queued would only pile up.
    io.WantCaptureMouse = false;
    io.WantCaptureKeyboard = false;
    io.WantTextInput = false;
    io.InputQueueCharacters.resize(0);
    io.MouseWheel = 0;
    io.MouseWheelH = 0;
    // The reset empties the buffers and the texture and clip stacks, so the two pushes below need
    // no matching pops.
    m_OwnList._ResetForNewFrame();
    // Plain shapes and text both sample the font atlas, so its texture must be current before the
    // first of them is added.
    m_OwnList.PushTextureID(io.Fonts->TexID);
    m_OwnList.PushClipRect(ImVec2(0, 0), ImVec2(screen.x, screen.y), false);
}

void UiLayer::EndOwnList(Vector2 screen) {
    // Must run before the count below: it drops a trailing command that draws nothing, so an empty
    // frame ends with no commands and hands over no list.
    m_OwnList._PopUnusedDrawCmd();
    // The draw data points at these members instead of copying them, so they must stay untouched
    // until Draw has rendered them.
    m_OwnLists[0] = &m_OwnList;
    m_OwnData.Clear();
    m_OwnData.Valid = true;
    m_OwnData.CmdListsCount = m_OwnList.CmdBuffer.Size > 0 ? 1 : 0;
    m_OwnData.CmdLists = m_OwnLists;
    m_OwnData.TotalVtxCount = m_OwnList.VtxBuffer.Size;
    m_OwnData.TotalIdxCount = m_OwnList.IdxBuffer.Size;
    m_OwnData.DisplayPos = ImVec2(0, 0);
    // The widgets are laid out in drawable pixels, one to one.
    m_OwnData.DisplaySize = ImVec2(screen.x, screen.y);
    m_OwnData.FramebufferScale = ImVec2(1, 1);
}

// Shows the first active child of a hints canvas, with a backdrop behind its text. All canvases
// are searched for a window first, whatever their sorting order.
void UiLayer::DrawHints(const engine::ui::Canvas& canvas, Vector2 screen, TextureCache& textures) {
    if (!framework::SimpleHud::TipsShown()) {
        return; // switched off in the pause menu
    }
    for (const engine::ui::Canvas* other : m_Canvases) {
        if (!other->IsHints() && HasOpenWindow(*other)) {
            return; // never over a window's title
        }
    }
    const float scale = canvas.ScaleFactor(screen);
    for (engine::Transform* child : canvas.GetTransform()->Children()) {
        const engine::GameObject& hint = *child->GetGameObject();
        if (hint.ActiveInHierarchy()) {
            DrawObject(hint, screen, scale, textures, true);
            return; // one hint at a time
        }
    }
}

// Draws an object's widgets and then its children, so children cover their parent. Widgets on the
// same object are layered in the order of the blocks below, from the picture up to the line list.
// An inactive object ends the walk for its whole subtree.
void UiLayer::DrawObject(const engine::GameObject& object, Vector2 screen, float scale,
                         TextureCache& textures, bool backdrop) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    const WidgetSet widgets = FindWidgets(object);
    // Returning here skips the children too, so the pictures and labels below a touch control
    // vanish with it.
    if (!m_ShowTouch && widgets.touch) {
        return;
    }
    using namespace engine::ui;
    ImDrawList* draw = m_Draw;
    // An object without a rect widget still gets an area, computed from the object itself.
    const Rect rect = widgets.rect != nullptr ? widgets.rect->GetScreenRect(screen)
                                              : ComputeScreenRect(object, screen);
    const ImVec2 a = TopLeft(rect, screen);
    const ImVec2 b = BottomRight(rect, screen);
    const Button* button = widgets.button;
    // The tint reaches just the picture on the button's own object, not its children. With no
    // button, or a disabled one, white changes nothing.
    const engine::Color tint =
        button != nullptr && button->IsEnabled() ? button->GetTint() : engine::Color::White();

    if (const Image* image = widgets.image; image && image->IsEnabled()) {
        const engine::Color color = Multiply(image->GetColor(), tint);
        // A picture without a sprite is a plain coloured panel.
        if (image->GetSprite().empty()) {
            draw->AddRectFilled(a, b, ToImColor(color));
        } else {
            const GLuint texture = textures.Get(engine::TextureNames::Intern(image->GetSprite()));
            draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture)), a, b,
                           ImVec2(0, 0), ImVec2(1, 1), ToImColor(color));
        }
    }
    if (const Toggle* toggle = widgets.toggle; toggle && toggle->IsEnabled()) {
        // The box is a square at the left edge, centred in height: a rect of 200 x 40 gives a box
        // of 40, and the mark, inset by 8 on each side, is 24 wide.
        const float side = std::min(rect.height, rect.width);
        const ImVec2 boxMin(a.x, a.y + (rect.height - side) * 0.5f);
        const ImVec2 boxMax(boxMin.x + side, boxMin.y + side);
        const float alpha = toggle->IsInteractable() ? 1.0f : 0.5f;
        // Light on dark: the toggles sit on the menus' dark panels.
        draw->AddRectFilled(boxMin, boxMax, ToImColor({0.08f, 0.08f, 0.1f, 0.9f}, alpha), 3.0f);
        draw->AddRect(boxMin, boxMax, ToImColor({0.92f, 0.92f, 0.92f, 1}, alpha), 3.0f, 0, 3.0f);
        if (toggle->IsOn()) {
            const float inset = side * 0.2f;
            draw->AddRectFilled(ImVec2(boxMin.x + inset, boxMin.y + inset),
                                ImVec2(boxMax.x - inset, boxMax.y - inset),
                                ToImColor({0.2f, 0.6f, 0.25f, 1}, alpha), 2.0f);
        }
    }
    if (const Slider* slider = widgets.slider; slider && slider->IsEnabled()) {
        const float midY = (a.y + b.y) * 0.5f;
        const float alpha = slider->IsInteractable() ? 1.0f : 0.5f;
        draw->AddRectFilled(ImVec2(a.x, midY - 3), ImVec2(b.x, midY + 3),
                            ToImColor({0.3f, 0.3f, 0.3f, 0.9f}, alpha), 3.0f);
        // A normalised value of 0.25 on a slider 200 wide puts the knob 50 pixels from the left
        // edge, and the blue bar ends there.
        const float x = a.x + rect.width * slider->GetNormalizedValue();
        draw->AddRectFilled(ImVec2(a.x, midY - 3), ImVec2(x, midY + 3),
                            ToImColor({0.25f, 0.55f, 0.9f, 1}, alpha), 3.0f);
        // The radius follows the height but not below 6 pixels: a height of 40 gives 14, a height
        // of 10 would give 3.5 and gets 6.
        draw->AddCircleFilled(ImVec2(x, midY), std::max(6.0f, rect.height * 0.35f),
                              ToImColor({0.95f, 0.95f, 0.95f, 1}, alpha));
    }
    if (const Text* text = widgets.text; text && text->IsEnabled()) {
        AlignedText(draw, m_Font, static_cast<float>(text->GetFontSize()) * scale, rect, screen,
                    text->GetAlignment(), ToImColor(text->GetColor()), VisibleText(*text),
                    backdrop);
    }
    // Just the field that has the focus gets a frame.
    if (const InputField* field = widgets.field;
        field && field->IsEnabled() && m_Focused.Get() == field) {
        draw->AddRect(a, b, ToImColor({0.25f, 0.55f, 0.9f, 1}), 2.0f, 0, 2.0f);
    }
    if (const auto* list = widgets.list; list && list->IsEnabled()) {
        // Newest at the bottom; the scroll offset moves the view to older lines.
        const float size = 24.0f * scale;
        float y = b.y;
        const auto& lines = list->GetLines();
        // With 100 lines and an offset of 3 the lowest line shown is index 96. An empty list, or
        // an offset beyond the oldest line, gives a negative index and the loop draws nothing.
        const int newest = static_cast<int>(lines.size()) - 1 - list->GetScrollOffset();
        draw->PushClipRect(a, b, true);
        // y climbs by the wrapped height of each line and the loop ends at the top edge. The clip
        // rect cuts a line that fits only in part.
        for (int i = newest; i >= 0 && y > a.y; --i) {
            const std::string& line = lines[static_cast<size_t>(i)];
            m_Fonts.Note(line);
            const ImVec2 extent = m_Font->CalcTextSizeA(size, FLT_MAX, rect.width, line.c_str(),
                                                        line.c_str() + line.size());
            y -= extent.y;
            draw->AddText(m_Font, size, ImVec2(a.x, y), IM_COL32(240, 240, 240, 255), line.c_str(),
                          line.c_str() + line.size(), rect.width);
        }
        draw->PopClipRect();
    }
    for (engine::Transform* child : object.GetTransform()->Children()) {
        DrawObject(*child->GetGameObject(), screen, scale, textures, backdrop);
    }
}

// Draws the entries of the dropdown or popup list that is open. When its widget is gone or no
// longer active, the state is reset so nothing stale stays on screen.
void UiLayer::DrawOpenList(Vector2 screen) {
    engine::Component* widget = m_Open.widget.Get();
    if (widget == nullptr || !widget->IsActiveAndEnabled()) {
        m_Open = OpenList{};
        return;
    }
    const auto* dropdown = dynamic_cast<const engine::ui::Dropdown*>(widget);
    // The open widget must be one of these two kinds: when it is no dropdown, the popup is used
    // without a further check.
    const auto* popup = dynamic_cast<const engine::ui::PopupList*>(widget);
    const std::vector<std::string>& entries =
        dropdown != nullptr ? dropdown->GetOptions() : popup->GetItems();
    const int chosen = dropdown != nullptr ? dropdown->GetValue() : popup->GetIndex();
    // Taken anew on each build, so the count keeps up with entries added or removed while the list
    // is open.
    m_Open.count = static_cast<int>(entries.size());
    ImDrawList* draw = m_DrawOnTop;
    const float size = m_Open.rowHeight * 0.6f;
    for (int i = 0; i < m_Open.count; ++i) {
        // Rows hang below the stored rect, with y counting upwards: for a rect at y 300 and rows
        // 40 high, row 0 covers 260 to 300 and row 1 covers 220 to 260.
        const Rect row{m_Open.rect.x, m_Open.rect.y - m_Open.rowHeight * static_cast<float>(i + 1),
                       m_Open.rect.width, m_Open.rowHeight};
        const ImVec2 a = TopLeft(row, screen);
        draw->AddRectFilled(a, BottomRight(row, screen),
                            i == chosen ? IM_COL32(70, 110, 170, 240) : IM_COL32(40, 40, 44, 240));
        const std::string& entry = entries[static_cast<size_t>(i)];
        m_Fonts.Note(entry);
        // The text takes 60% of the row and is centred in height: a row of 40 has text of size 24
        // with 8 pixels above it.
        draw->AddText(m_Font, size, ImVec2(a.x + 8, a.y + (m_Open.rowHeight - size) * 0.5f),
                      IM_COL32(240, 240, 240, 255), entry.c_str(), entry.c_str() + entry.size());
    }
}

void UiLayer::DrawTouchControls(Vector2 screen) {
    if (!framework::TouchInterface::IsOn()) {
        return;
    }
    ImDrawList* draw = m_Draw;
    // Enabled controls register themselves; no search of the scene.
    for (framework::TouchControl* control : framework::TouchControl::Enabled()) {
        if (!control->IsActiveAndEnabled()) {
            continue;
        }
        const ImU32 fill =
            control->IsTouched() ? IM_COL32(255, 255, 255, 90) : IM_COL32(255, 255, 255, 45);
        if (const auto* stick = dynamic_cast<const framework::TouchJoystick*>(control)) {
            // The stick's centre has y upwards and is flipped here. That is also why v.y is
            // subtracted below: a value of (0, 1) puts the knob one radius above the centre.
            const ImVec2 centre(stick->Center.x, screen.y - stick->Center.y);
            draw->AddCircle(centre, stick->Radius, IM_COL32(255, 255, 255, 140), 48, 3.0f);
            const Vector2 v = stick->GetValue();
            draw->AddCircleFilled(
                ImVec2(centre.x + v.x * stick->Radius, centre.y - v.y * stick->Radius),
                stick->Radius * 0.4f, fill);
            // A stick has its own centre and radius, so it must not reach the rect-based drawing
            // below, which would outline it as a look pad.
            continue;
        }
        const Rect rect = engine::ui::ComputeScreenRect(*control->GetGameObject(), screen);
        if (const auto* button = dynamic_cast<const framework::TouchButton*>(control)) {
            const ImVec2 a = TopLeft(rect, screen);
            const ImVec2 centre(a.x + rect.width * 0.5f, a.y + rect.height * 0.5f);
            // The shorter side sets the circle, so it stays inside a rect that is not square.
            const float radius = std::min(rect.width, rect.height) * 0.5f;
            draw->AddCircleFilled(centre, radius, fill, 40);
            draw->AddCircle(centre, radius, IM_COL32(255, 255, 255, 140), 40, 2.0f);
            const std::string& shown = button->ShownLabel();
            if (const std::string& label =
                    m_Labels != nullptr ? m_Labels->ButtonFace(shown) : shown;
                !label.empty()) {
                m_Fonts.Note(label);
                // Longer words (other languages) shrink to stay inside the ring.
                float size = radius * 0.6f;
                ImVec2 extent = m_Font->CalcTextSizeA(size, FLT_MAX, 0, label.c_str());
                // For a radius of 50 the size starts at 30 and the room is 80. A label 120 wide
                // shrinks to 30 * 80 / 120 = 20 and is measured again, because the centring below
                // needs the new extent.
                if (const float room = radius * 1.6f; extent.x > room) {
                    size *= room / extent.x;
                    extent = m_Font->CalcTextSizeA(size, FLT_MAX, 0, label.c_str());
                }
                draw->AddText(m_Font, size,
                              ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f),
                              IM_COL32(255, 255, 255, 200), label.c_str());
            }
        } else if (rect.width < screen.x || rect.height < screen.y) {
            // A look pad that is not the whole screen shows its area.
            draw->AddRect(TopLeft(rect, screen), BottomRight(rect, screen),
                          IM_COL32(255, 255, 255, 50), 8.0f, 0, 2.0f);
        }
    }
}

// Moves captured lines into the kept log, also while the log window is hidden, so the capture does
// not pile up. The oldest lines go first: 290 kept and 25 new make 315, so 15 are dropped.
void UiLayer::PullLogLines() {
    if (m_LogCapture.Lines().empty()) {
        return;
    }
    for (const std::string& line : m_LogCapture.Lines()) {
        // Noted here because the log window itself does not note what it prints.
        m_Fonts.Note(line);
        m_LogLines.push_back(line);
    }
    m_LogCapture.Clear();
    while (m_LogLines.size() > kLogLinesKept) {
        m_LogLines.pop_front();
    }
    m_ScrollLog = true;
}

void UiLayer::DrawDeveloperOverlay() {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(720, 320), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.8f);
    // Given m_ShowLog, ImGui adds a close button that clears it, and the overlay stays away from
    // the next frame on.
    if (ImGui::Begin("Debug log (F1)", &m_ShowLog)) {
        ImGui::SetWindowFontScale(0.6f);
        for (const std::string& line : m_LogLines) {
            ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
        }
        if (m_ScrollLog) {
            // Called right after the last line, 1.0 brings that line to the bottom edge. While the
            // window is collapsed the flag stays set, so the log catches up once it is opened.
            ImGui::SetScrollHereY(1.0f);
            m_ScrollLog = false;
        }
    }
    // Needed whatever Begin returned, or ImGui's window stack would be left unbalanced.
    ImGui::End();
}

} // namespace app
