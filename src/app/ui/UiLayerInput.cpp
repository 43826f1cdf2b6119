/*
 * Turns SDL events into presses, drags, list picks, scrolling and typing on the UI widgets.
 * HandleEvent feeds each event to ImGui, flips pointer positions to the UI's y-up pixels and
 * returns true for events the game must not get. A press searches the canvases from front to back
 * and stores the widget with its rectangle in m_Pressed; later moves and the release work from
 * that record instead of searching again. An open list gets a press before the widgets do, and
 * m_Focused decides where typed text goes.
 */
#include "app/ui/UiLayer.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PopupList.h"
#include "engine/ui/ScrollTextList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/TouchControls.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>

namespace app {

using engine::Vector2;
using engine::ui::Rect;

namespace {
// The widget of an object that takes the pointer, if any.
engine::Component* InteractiveWidget(const engine::GameObject& object) {
    using namespace engine::ui;
    engine::Component* found = nullptr;
    for (const auto& component : object.Components()) {
        engine::Component* c = component.get();
        // A disabled widget is passed over, but an enabled image on the same object still stops
        // the click in HitObject.
        if (!c->IsEnabled()) {
            continue;
        }
        if (dynamic_cast<Button*>(c) || dynamic_cast<Toggle*>(c) || dynamic_cast<Slider*>(c) ||
            dynamic_cast<Dropdown*>(c) || dynamic_cast<PopupList*>(c) ||
            dynamic_cast<InputField*>(c) || dynamic_cast<ScrollTextList*>(c)) {
            // The first enabled match in component order wins when an object carries several
            // widgets.
            found = c;
            break;
        }
    }
    return found;
}

// Maps the pointer's x to a fraction of the slider's width: with x = 100 and width 200, a pointer
// at 250 gives 0.75. The result is not clamped, so dragging on to 350 passes 1.25 to DragTo. A
// rectangle without width gives 0 instead of dividing by zero.
float SliderPosition(const Rect& rect, Vector2 position) {
    return rect.width > 0.0f ? (position.x - rect.x) / rect.width : 0.0f;
}
} // namespace

// Depth-first search for the topmost object under the pointer. An inactive object ends the search
// for its whole subtree. Children are tried before the parent's own rectangle is tested, so a
// child that sticks out of its parent can still be hit. hit is written only on success, and its
// widget is null when a plain picture was hit.
bool UiLayer::HitObject(const engine::GameObject& object, Vector2 position, Vector2 screen,
                        Hit& hit) {
    if (!object.ActiveInHierarchy() ||
        (!m_ShowTouch && object.GetComponent<framework::TouchControl>() != nullptr)) {
        return false; // hidden touch buttons do not stop clicks either
    }
    // Children draw over their parent, the last child on top.
    const auto& children = object.GetTransform()->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (HitObject(*(*it)->GetGameObject(), position, screen, hit)) {
            return true;
        }
    }
    engine::Component* widget = InteractiveWidget(object);
    const auto* image = object.GetComponent<engine::ui::Image>();
    // Objects with neither a widget nor an enabled image, such as layout groups, let the click
    // through to what lies behind.
    if (widget == nullptr && (image == nullptr || !image->IsEnabled())) {
        return false;
    }
    const Rect rect = engine::ui::ComputeScreenRect(object, screen);
    if (!rect.Contains(position)) {
        return false;
    }
    // A plain picture (a panel) stops the click without acting on it.
    hit.widget = widget;
    hit.rect = rect;
    return true;
}

bool UiLayer::HitWidget(Vector2 position, Vector2 screen, Hit& hit) {
    // m_Canvases holds raw pointers, so it is collected anew before they are followed here.
    CollectCanvases();
    // Back to front through the vector, so that of two overlapping canvases the later one gets the
    // click.
    for (auto it = m_Canvases.rbegin(); it != m_Canvases.rend(); ++it) {
        const engine::ui::Canvas* canvas = *it;
        if (canvas->IsActiveAndEnabled() &&
            HitObject(*canvas->GetGameObject(), position, screen, hit)) {
            return true;
        }
    }
    return false;
}

bool UiLayer::HitOpenList(Vector2 position) {
    engine::Component* widget = m_Open.widget.Get();
    if (widget == nullptr) {
        return false;
    }
    // With y up, rect.y is the widget's lower edge, and the rows hang down from there.
    const float top = m_Open.rect.y;
    const float bottom = top - m_Open.rowHeight * static_cast<float>(m_Open.count);
    const bool inside = position.x >= m_Open.rect.x &&
                        position.x <= m_Open.rect.x + m_Open.rect.width && position.y <= top &&
                        position.y >= bottom;
    if (inside && m_Open.rowHeight > 0.0f) {
        // Rows count downwards from 0: with top = 200 and rows 30 high, a press at y = 130 gives
        // 70 / 30, cut to row 2.
        const int row = static_cast<int>((top - position.y) / m_Open.rowHeight);
        if (auto* dropdown = dynamic_cast<engine::ui::Dropdown*>(widget)) {
            dropdown->Select(row);
        } else if (auto* popup = dynamic_cast<engine::ui::PopupList*>(widget)) {
            popup->Select(row);
        }
    }
    // Any press closes the list; one outside it goes nowhere else.
    m_Open = OpenList{};
    return true;
}

// Moves the keyboard to a field, or takes it away when field is null, is no input field or refuses
// activation. The old field is deactivated first, unless it is the same one. SDL text input is
// switched along with m_Focused, since SDL_TEXTINPUT events come only while it is on.
void UiLayer::Focus(engine::Component* field) {
    if (auto* old = dynamic_cast<engine::ui::InputField*>(m_Focused.Get()); old && old != field) {
        old->DeactivateInputField();
    }
    auto* input = dynamic_cast<engine::ui::InputField*>(field);
    if (input != nullptr && input->ActivateInputField()) {
        m_Focused = input;
        SDL_StartTextInput();
    } else {
        m_Focused = nullptr;
        SDL_StopTextInput();
    }
}

bool UiLayer::PointerDown(Vector2 position, Vector2 screen) {
    // A press taken by an open list leaves m_Pressed unset, so pressing the dropdown itself closes
    // its list and the release does not open it again.
    if (HitOpenList(position)) {
        return true;
    }
    Hit hit;
    if (!HitWidget(position, screen, hit)) {
        Focus(nullptr);
        return false;
    }
    m_Pressed = hit;
    // A slider acts at once on the press and jumps to the pointer; the other widgets wait for the
    // release.
    if (auto* slider = dynamic_cast<engine::ui::Slider*>(hit.widget.Get())) {
        m_Dragging = true;
        slider->DragTo(SliderPosition(hit.rect, position));
    }
    return true;
}

void UiLayer::PointerMove(Vector2 position) {
    if (!m_Dragging) {
        return;
    }
    if (auto* slider = dynamic_cast<engine::ui::Slider*>(m_Pressed.widget.Get())) {
        // Uses the rectangle from the press and does not ask whether the pointer is still inside,
        // so a drag goes on beyond the slider's edges.
        slider->DragTo(SliderPosition(m_Pressed.rect, position));
    }
}

void UiLayer::PointerUp(Vector2 position) {
    engine::Component* widget = m_Pressed.widget.Get();
    const bool over = m_Pressed.rect.Contains(position);
    const Rect rect = m_Pressed.rect;
    // The press is copied to locals and cleared before any widget is called, so each early return
    // and each callback finds the state already reset.
    m_Pressed = Hit{};
    const bool wasDragging = m_Dragging;
    m_Dragging = false;
    if (widget == nullptr || wasDragging || !over) {
        return;
    }
    // A press counts when the pointer is let go over the same widget.
    if (auto* button = dynamic_cast<engine::ui::Button*>(widget)) {
        button->Click();
    } else if (auto* toggle = dynamic_cast<engine::ui::Toggle*>(widget)) {
        toggle->Press();
    } else if (dynamic_cast<engine::ui::Dropdown*>(widget) ||
               dynamic_cast<engine::ui::PopupList*>(widget)) {
        m_Open.widget = widget;
        m_Open.rect = rect;
        // Each row is as tall as the closed widget.
        m_Open.rowHeight = rect.height;
    } else if (dynamic_cast<engine::ui::InputField*>(widget)) {
        Focus(widget);
    }
}

bool UiLayer::HandleEvent(const SDL_Event& event, Vector2 screen) {
    // Before Init succeeds there may be no ImGui context, which the calls below need.
    if (!m_Ready) {
        return false;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    auto* field = dynamic_cast<engine::ui::InputField*>(m_Focused.Get());
    if (field != nullptr && !field->IsFocused()) {
        Focus(nullptr); // the field let go by itself (disabled, submitted from code)
        field = nullptr;
    }
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (io.WantCaptureMouse) {
            return true;
        }
        // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID. The finger cases
        // handle those, and taking both would press twice.
        if (m_PointerCaptured || event.button.button != SDL_BUTTON_LEFT ||
            event.button.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        // SDL counts y from the top: in a window 720 high, y = 100 becomes 620.
        return PointerDown(
            {static_cast<float>(event.button.x), screen.y - static_cast<float>(event.button.y)},
            screen);
    case SDL_MOUSEMOTION:
        if (m_Dragging && event.motion.which != SDL_TOUCH_MOUSEID) {
            PointerMove({static_cast<float>(event.motion.x),
                         screen.y - static_cast<float>(event.motion.y)});
            return true;
        }
        return false;
    case SDL_MOUSEBUTTONUP:
        // m_Dragging is tested as well, so that a drag still ends when its slider's handle no
        // longer resolves.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
            (m_Pressed.widget.Get() != nullptr || m_Dragging)) {
            PointerUp({static_cast<float>(event.button.x),
                       screen.y - static_cast<float>(event.button.y)});
            return true;
        }
        return false;
    case SDL_FINGERDOWN:
        // Finger positions are fractions of the window: (0.25, 0.25) at 1280 x 720 becomes (320,
        // 540).
        return PointerDown({event.tfinger.x * screen.x, (1.0f - event.tfinger.y) * screen.y},
                           screen);
    case SDL_FINGERMOTION:
        if (m_Dragging) {
            PointerMove({event.tfinger.x * screen.x, (1.0f - event.tfinger.y) * screen.y});
            return true;
        }
        return false;
    case SDL_FINGERUP:
        if (m_Pressed.widget.Get() != nullptr || m_Dragging) {
            PointerUp({event.tfinger.x * screen.x, (1.0f - event.tfinger.y) * screen.y});
            return true;
        }
        return false;
    case SDL_MOUSEWHEEL: {
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        Hit hit;
        if (!m_PointerCaptured &&
            HitWidget({static_cast<float>(x), screen.y - static_cast<float>(y)}, screen, hit)) {
            if (auto* list = dynamic_cast<engine::ui::ScrollTextList*>(hit.widget.Get())) {
                list->ScrollBy(event.wheel.y);
            }
            // The wheel is taken over any widget or picture, even one that does not scroll, so the
            // game does not react to it behind the UI.
            return true;
        }
        return false;
    }
    case SDL_TEXTINPUT:
        if (field != nullptr) {
            field->Type(event.text.text);
            return true;
        }
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (field == nullptr) {
            // Without a focused field, only ImGui's own windows can claim the key.
            return io.WantCaptureKeyboard;
        }
        if (event.type == SDL_KEYDOWN) {
            switch (event.key.keysym.sym) {
            case SDLK_BACKSPACE:
                field->Backspace();
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                // A single-line field submits on a typed line break.
                field->Type("\n");
                break;
            case SDLK_ESCAPE:
                Focus(nullptr);
                break;
            default:
                break;
            }
        }
        // While a field has focus, keys it has no use for are taken too, and so is the Escape
        // press that ends the focus.
        return true;
    default:
        return false;
    }
}

} // namespace app
