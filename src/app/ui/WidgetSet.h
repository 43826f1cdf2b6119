#pragma once

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class InputField;
class ScrollTextList;
class Slider;
class Text;
class Toggle;
class UiRect;
} // namespace ui
} // namespace engine

namespace app {

// The widget components of one object, found in a single pass over its
// list: a GetComponent search per widget type, each a dynamic_cast per
// component, costs more than drawing the object.
struct WidgetSet {
    const engine::ui::Button* button = nullptr;
    const engine::ui::Image* image = nullptr;
    const engine::ui::Toggle* toggle = nullptr;
    const engine::ui::Slider* slider = nullptr;
    const engine::ui::Text* text = nullptr;
    const engine::ui::InputField* field = nullptr;
    const engine::ui::ScrollTextList* list = nullptr;
    const engine::ui::UiRect* rect = nullptr;
    bool touch = false; // a touch control: shown on the touch scheme only
};

// The first of each kind, skipping components whose destruction is pending.
// Allocates nothing.
WidgetSet FindWidgets(const engine::GameObject& object);

} // namespace app
