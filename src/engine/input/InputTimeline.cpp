/*
 * Turns JSON text into a frame-ordered list of input changes and can rebuild the state in effect
 * on a given frame. Parse checks each entry in full, stops at the first problem with a message,
 * and replaces the output only after the whole list has passed. StateAt relies on the sorting done
 * there: it replays entries from the start and stops at the first later one.
 */
#include "engine/input/InputTimeline.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

bool InputTimeline::Parse(const std::string& text, const std::string& source, InputTimeline& out,
                          std::string& error) {
    // The arguments after the text mean no callback, no exceptions and comments allowed. A syntax
    // error therefore comes back as a discarded value, which has to be tested before anything else
    // is read.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false, true);
    if (json.is_discarded()) {
        error = source + ": not valid JSON";
        return false;
    }
    if (!json.is_array()) {
        error = source + ": an input timeline is a list of entries";
        return false;
    }
    std::vector<InputTimelineEntry> entries;
    for (size_t i = 0; i < json.size(); ++i) {
        const auto& item = json[i];
        const std::string where = source + ": entry " + std::to_string(i);
        // The order of the tests matters: each one makes the next access valid. The range is
        // checked as a 64-bit value, so that the later conversion to int cannot overflow.
        if (!item.is_object() || !item.contains("frame") || !item["frame"].is_number_integer() ||
            item["frame"].get<int64_t>() < 0 || item["frame"].get<int64_t>() > 100000000) {
            error = where + ": needs a \"frame\" number from 0";
            return false;
        }
        InputTimelineEntry entry;
        entry.frame = item["frame"].get<int>();
        for (const auto& [key, value] : item.items()) {
            if (key == "frame" || key == "comment") {
                continue;
            }
            if (key == "buttons") {
                if (!value.is_object()) {
                    error = where + ": \"buttons\" maps names to true or false";
                    return false;
                }
                for (const auto& [name, held] : value.items()) {
                    if (!held.is_boolean()) {
                        error = where + ": button \"" + name + "\" must be true or false";
                        return false;
                    }
                    // A false value is stored too, since it is what releases a button pressed by
                    // an earlier entry.
                    entry.buttons[name] = held.get<bool>();
                }
            } else if (key == "axes") {
                if (!value.is_object()) {
                    error = where + ": \"axes\" maps names to numbers";
                    return false;
                }
                for (const auto& [name, amount] : value.items()) {
                    if (!amount.is_number() || !std::isfinite(amount.get<double>())) {
                        error = where + ": axis \"" + name + "\" must be a number";
                        return false;
                    }
                    // The look axes carry a frame's mouse delta, which is not
                    // bounded; the others are sticks and keys.
                    const bool look = name == "Mouse X" || name == "Mouse Y";
                    // Out-of-range amounts are accepted and limited: 3 for "Vertical" is stored as
                    // 1, while 3 for "Mouse X" stays 3.
                    entry.axes[name] =
                        look ? amount.get<float>() : std::clamp(amount.get<float>(), -1.0f, 1.0f);
                }
            } else if (key == "pointer") {
                if (!value.is_array() || value.size() != 3 || !value[0].is_number() ||
                    !value[1].is_number() || !value[2].is_boolean()) {
                    error = where + ": \"pointer\" is [x, y, down]";
                    return false;
                }
                entry.pointer = InputTimelineEntry::Pointer{
                    value[0].get<float>(), value[1].get<float>(), value[2].get<bool>()};
            } else if (key == "ui") {
                if (!value.is_array()) {
                    error = where + ": \"ui\" is a list of commands";
                    return false;
                }
                // Commands are copied as they are, with no check of their contents, so a malformed
                // command does not make Parse fail.
                entry.ui.assign(value.begin(), value.end());
            } else if (key == "wait") {
                // An empty object is refused, so a stored wait always holds at least one
                // condition; null stays reserved for no wait.
                if (!value.is_object() || value.empty()) {
                    error = where + ": \"wait\" is an object of conditions";
                    return false;
                }
                entry.wait = value;
            } else if (key == "mark") {
                if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
                    error = where + ": \"mark\" is a name";
                    return false;
                }
                entry.mark = value.get<std::string>();
            } else if (key == "quit") {
                // Only the boolean true passes; false and the number 1 are both errors. Leaving
                // the key out is how an entry says it does not quit.
                if (value != true) {
                    error = where + ": \"quit\" is true";
                    return false;
                }
                entry.quit = true;
            } else {
                // Unknown keys fail the parse, so a misspelt "button" is reported instead of being
                // silently dropped.
                error = where + ": unknown key \"" + key + "\"";
                return false;
            }
        }
        entries.push_back(std::move(entry));
    }
    // The sort is stable, so entries with the same frame keep their order in the text and the
    // later one wins when both set the same name.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    out.m_Entries = std::move(entries);
    return true;
}

// With "Jump" true at frame 10 and false at frame 12, frame 11 gives true and frame 12 gives
// false. Names that no entry has set yet are absent from the maps, and the pointer defaults to the
// origin, not down. Each call starts over from the first entry, so its cost grows with the frame
// asked for.
InputState InputTimeline::StateAt(int frame) const {
    InputState state;
    for (const InputTimelineEntry& entry : m_Entries) {
        if (entry.frame > frame) {
            break;
        }
        for (const auto& [name, held] : entry.buttons) {
            state.buttons[name] = held;
        }
        for (const auto& [name, amount] : entry.axes) {
            state.axes[name] = amount;
        }
        if (entry.pointer) {
            state.pointer = *entry.pointer;
        }
    }
    return state;
}

} // namespace engine
