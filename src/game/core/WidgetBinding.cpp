/*
 * Connects an operation to whichever supported widget an object carries and returns the
 * connection. Button is tried first, then Toggle, then Dropdown, and only the first one found is
 * bound.
 */
#include "game/core/WidgetBinding.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"

namespace game {

engine::ScopedConnection BindWidget(engine::GameObject& object, bool known, std::string_view kind,
                                    std::string_view operation, std::function<void()> run) {
    if (!known) {
        engine::Debug::LogFormat("{}: unknown {} operation '{}'", object.GetPath(), kind,
                                 operation);
        return {};
    }
    if (auto* button = object.GetComponent<engine::ui::Button>()) {
        return button->AddClickHandler(std::move(run));
    }
    if (auto* toggle = object.GetComponent<engine::ui::Toggle>()) {
        // The wrapper drops the new value, so run fires on changes in either direction.
        return toggle->AddChangeHandler([run = std::move(run)](bool) { run(); });
    }
    if (auto* dropdown = object.GetComponent<engine::ui::Dropdown>()) {
        return dropdown->AddChangeHandler([run = std::move(run)](int) { run(); });
    }
    // With no supported widget the result is an empty connection, without a log line.
    return {};
}

} // namespace game
