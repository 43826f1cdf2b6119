/*
 * Checks the names in an input timeline against the targets of the key bindings, keyboard and
 * gamepad taken together. The bindings are first sorted into button names and axis names, then
 * each entry is looked up, and the first unknown name ends the check with a message listing the
 * valid ones.
 */
#include "app/run/TimelineNames.h"

#include <set>

namespace app {

namespace {
// The set is ordered, so Jump and Fire are listed as "Fire, Jump" whatever their order in the
// bindings.
std::string Listed(const std::set<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    return list;
}
} // namespace

bool CheckTimelineNames(const engine::InputTimeline& timeline, const std::string& source,
                        const KeyBindings& bindings, std::string& error) {
    std::set<std::string> buttons;
    std::set<std::string> axes;
    for (const auto* layout : {&bindings.keyboard, &bindings.gamepad}) {
        // A sign of 0 marks a button. "+Vertical" and "-Vertical" share one target and so become a
        // single axis name.
        for (const engine::InputBinding& binding : *layout) {
            (binding.axisSign == 0 ? buttons : axes).insert(binding.target);
        }
    }
    for (const engine::InputTimelineEntry& entry : timeline.Entries()) {
        const std::string where = source + ": entry at frame " + std::to_string(entry.frame);
        for (const auto& [name, held] : entry.buttons) {
            (void)held;
            if (buttons.count(name) == 0) {
                error =
                    where + ": unknown button \"" + name + "\" (buttons: " + Listed(buttons) + ")";
                return false;
            }
        }
        for (const auto& [name, value] : entry.axes) {
            (void)value;
            if (axes.count(name) == 0) {
                error = where + ": unknown axis \"" + name + "\" (axes: " + Listed(axes) + ")";
                return false;
            }
        }
    }
    return true;
}

} // namespace app
