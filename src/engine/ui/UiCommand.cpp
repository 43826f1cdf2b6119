/*
 * Turns a JSON object into a named action and runs it on a widget found by path. ParseUiCommand
 * checks the shape and copies action, path and value; whether the value suits the action is left
 * to RunUiCommand. That function picks the widget type from the action and calls the widget's own
 * method. Failures return false with a message in error, built by the small helpers so that the
 * wording stays alike.
 */
#include "engine/ui/UiCommand.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PopupList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <array>
#include <string_view>

namespace engine::ui {
namespace {

// The order decides when an object holds several action keys: {"set": "/A", "click": "/B"} is
// parsed as a click on /B, and "set" is ignored.
constexpr std::array<std::string_view, 6> kActions{"click",  "press", "set",
                                                   "select", "type",  "submit"};

// A null result means error is already filled in, so callers just return false.
template <typename T> T* Widget(const UiCommand& command, std::string& error) {
    GameObject* object = GameObject::Find(command.path);
    if (object == nullptr) {
        error = "no object '" + command.path + "'";
        return nullptr;
    }
    T* widget = object->GetComponent<T>();
    if (widget == nullptr) {
        error = "'" + command.path + "' has no " + T::kTypeName;
    }
    return widget;
}

// Returns false in every case, so callers can write "action() || Refused(...)": the message is
// built when the widget said no, and the whole expression is then false.
bool Refused(const UiCommand& command, std::string& error) {
    error = command.action + " '" + command.path + "': the widget is not interactable or not shown";
    return false;
}

bool WrongValue(const UiCommand& command, const char* expected, std::string& error) {
    error = command.action + " '" + command.path + "' needs a " + expected + " value";
    return false;
}

// A list index from a number, or the index of an item text.
bool ItemIndex(const reflect::Json& value, const std::vector<std::string>* items, int& out) {
    // The result tells whether the value has a usable kind, not whether the index exists; range
    // checking is left to the widget's Select.
    if (value.is_number_integer()) {
        out = value.get<int>();
        return true;
    }
    if (value.is_string() && items != nullptr) {
        const std::string& text = value.get_ref<const std::string&>();
        for (size_t i = 0; i < items->size(); ++i) {
            if ((*items)[i] == text) {
                out = static_cast<int>(i);
                return true;
            }
        }
        // Text that matches no entry still has the right kind. It goes on as -1, so a false from
        // Select is reported as a refusal, not as a wrong value.
        out = -1;
        return true;
    }
    return false;
}

bool RunSelect(const UiCommand& command, std::string& error) {
    GameObject* object = GameObject::Find(command.path);
    if (object == nullptr) {
        error = "no object '" + command.path + "'";
        return false;
    }
    int index = 0;
    // Dropdown is tried first, so it is the one used when an object carries both components.
    if (auto* dropdown = object->GetComponent<Dropdown>()) {
        if (!ItemIndex(command.value, &dropdown->GetOptions(), index)) {
            return WrongValue(command, "index or entry text", error);
        }
        return dropdown->Select(index) || Refused(command, error);
    }
    if (auto* list = object->GetComponent<PopupList>()) {
        if (!ItemIndex(command.value, &list->GetItems(), index)) {
            return WrongValue(command, "index or item text", error);
        }
        return list->Select(index) || Refused(command, error);
    }
    error = "'" + command.path + "' has no Dropdown or PopupList";
    return false;
}

} // namespace

bool ParseUiCommand(const reflect::Json& json, UiCommand& out, std::string& error) {
    if (!json.is_object()) {
        error = "a UI command is an object such as {\"click\": \"/Canvas/Button\"}";
        return false;
    }
    for (std::string_view action : kActions) {
        const auto found = json.find(action);
        if (found == json.end()) {
            continue;
        }
        if (!found->is_string()) {
            error = "the path of \"" + std::string(action) + "\" must be a string";
            return false;
        }
        // Written after the path check, so a failed parse leaves out untouched.
        out.action = std::string(action);
        out.path = found->get<std::string>();
        const auto value = json.find("value");
        // A missing value becomes JSON null. Click, press and submit don't read it; for the other
        // actions null fails the kind check and gives the "needs a ... value" message.
        out.value = value != json.end() ? *value : reflect::Json();
        return true;
    }
    error = "a UI command needs one of click, press, set, select, type, submit";
    return false;
}

bool RunUiCommand(const UiCommand& command, std::string& error) {
    if (command.action == "click") {
        Button* button = Widget<Button>(command, error);
        return button != nullptr && (button->Click() || Refused(command, error));
    }
    if (command.action == "press") {
        Toggle* toggle = Widget<Toggle>(command, error);
        return toggle != nullptr && (toggle->Press() || Refused(command, error));
    }
    if (command.action == "set") {
        Slider* slider = Widget<Slider>(command, error);
        if (slider == nullptr) {
            return false;
        }
        if (!command.value.is_number()) {
            return WrongValue(command, "number", error);
        }
        // SetValue works whatever the flags say, so the player's conditions are tested here.
        // DragTo has these checks but takes a 0..1 track position, while the command carries a
        // value in the slider's own range.
        if (!slider->IsInteractable() || !slider->IsActiveAndEnabled()) {
            return Refused(command, error);
        }
        slider->SetValue(command.value.get<float>());
        return true;
    }
    if (command.action == "select") {
        return RunSelect(command, error);
    }
    if (command.action == "type" || command.action == "submit") {
        InputField* field = Widget<InputField>(command, error);
        if (field == nullptr) {
            return false;
        }
        // Handled before the value check, because submit needs no value.
        if (command.action == "submit") {
            return field->Submit() || Refused(command, error);
        }
        if (!command.value.is_string()) {
            return WrongValue(command, "text", error);
        }
        // Typing is tried after the field accepted focus; a false from either step gives the same
        // refusal message.
        return (field->ActivateInputField() &&
                field->Type(command.value.get_ref<const std::string&>())) ||
               Refused(command, error);
    }
    error = "unknown UI command '" + command.action + "'";
    return false;
}

} // namespace engine::ui
