#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/GameObject.h"

#include <functional>
#include <iterator>
#include <string_view>

namespace game {

// The controls that let content widgets run game operations by name
// (menu, level, online) share this: a table of named operations, a lookup,
// and the connection to the widget's press or change.

// One named operation; Run is the signature its control calls it with.
template <typename Run> struct WidgetOperation {
    std::string_view name;
    Run run;
};

// The entry of table named name, or null.
template <typename Table>
auto FindWidgetOperation(const Table& table, std::string_view name)
    -> decltype(&*std::begin(table)) {
    for (const auto& op : table) {
        if (op.name == name) {
            return &op;
        }
    }
    return nullptr;
}

// An operation that runs Method of the target's T and needs nothing else
// its control passes. False when the target has no T.
template <typename T, void (T::*Method)(), typename... Unused>
bool CallOn(engine::GameObject& target, Unused...) {
    T* component = target.GetComponent<T>();
    if (component == nullptr) {
        return false;
    }
    (component->*Method)();
    return true;
}

// Connects run to the Button on object (a press), else its Toggle or
// Dropdown (a change). Logs and connects nothing for an unknown operation;
// kind names the control in the message ("menu", "level", "online").
engine::ScopedConnection BindWidget(engine::GameObject& object, bool known, std::string_view kind,
                                    std::string_view operation, std::function<void()> run);

} // namespace game
