/*
 * Validates and plays the non-input part of a timeline: waits, UI commands, marks and quit.
 * CheckTimelineSteps tests the shape of each wait value against the condition table, and the
 * playing code relies on that, reading the JSON without testing it again, so the check has to pass
 * first. BeforeFrame then gathers the entries that are due, holds the input device until their
 * waits are met, and runs their steps in order. Waits look at the live game through the scene, the
 * log, the file system and a RoomState snapshot.
 */
#include "app/run/TimelineSteps.h"

#include "app/run/RoomState.h"
#include "app/run/StateDump.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/ScrollTextList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiCommand.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

namespace app {

namespace {

// Real seconds, used when a wait names no "timeout" of its own.
constexpr double kDefaultTimeoutSeconds = 30.0;

// Each condition: its name and the kind of value it takes.
enum class Kind { Flag, Text, Texts, TextPair, Count, LogValue, Moved, Seconds };
struct Condition {
    std::string_view name;
    Kind kind;
};
// A new condition needs a row here and a test in Holds, and if it reads the room, also a place in
// the list at the top of Holds. "timeout" is the one row Holds does not test, as it is the limit
// BeforeFrame reads.
constexpr std::array<Condition, 12> kConditions{{
    {"scene", Kind::Text},
    {"shown", Kind::Texts},
    {"hidden", Kind::Texts},
    {"text", Kind::TextPair},
    {"log", Kind::LogValue},
    {"file", Kind::Text},
    {"lobby", Kind::Flag},
    {"players", Kind::Count},
    {"bodies", Kind::Count},
    {"master", Kind::Text},
    {"moved", Kind::Moved},
    {"timeout", Kind::Seconds},
}};

// Accepts 0 and 3 but not -1, nor 3.0, which JSON parsing stores as a floating-point number.
bool IsCount(const nlohmann::json& v) {
    return v.is_number_integer() && v.get<int64_t>() >= 0;
}

bool IsTextPair(const nlohmann::json& v) {
    return v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_string();
}

// Guards the later reads: Holds and its helpers index and convert values on the strength of the
// shapes accepted here.
bool Fits(Kind kind, const nlohmann::json& v) {
    switch (kind) {
    case Kind::Flag:
        return v.is_boolean();
    case Kind::Text:
        return v.is_string();
    case Kind::Texts:
        if (v.is_string()) {
            return true;
        }
        // An empty list is refused because a test over no paths would hold at once.
        if (!v.is_array() || v.empty()) {
            return false;
        }
        for (const auto& item : v) {
            if (!item.is_string()) {
                return false;
            }
        }
        return true;
    case Kind::TextPair:
        // A single pair is tried first. ["Menu/Title", "Pause"] is one pair, while [["A", "x"],
        // ["B", "y"]] fails that test, its first item being an array, and goes on to the list
        // check.
        if (IsTextPair(v)) {
            return true;
        }
        if (!v.is_array() || v.empty()) {
            return false;
        }
        for (const auto& pair : v) {
            if (!IsTextPair(pair)) {
                return false;
            }
        }
        return true;
    case Kind::Count:
        return IsCount(v);
    case Kind::LogValue:
        // A plain text means once. Zero times is refused, since any log would satisfy it.
        return v.is_string() || (v.is_array() && v.size() == 2 && v[0].is_string() &&
                                 IsCount(v[1]) && v[1].get<int64_t>() > 0);
    case Kind::Moved:
        return v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_number();
    case Kind::Seconds:
        return v.is_number() && v.get<double>() > 0.0;
    }
    return false;
}

const char* KindText(Kind kind) {
    switch (kind) {
    case Kind::Flag:
        return "true or false";
    case Kind::Text:
        return "a text";
    case Kind::Texts:
        return "a path or a list of paths";
    case Kind::TextPair:
        return "[path, text] or a list of them";
    case Kind::Count:
        return "a whole number from 0";
    case Kind::LogValue:
        return "a text or [text, times]";
    case Kind::Moved:
        return "[nickname, metres]";
    case Kind::Seconds:
        return "seconds more than 0";
    }
    return "";
}

// A path that finds no object counts as not shown, so a "hidden" wait also holds for an object
// that does not exist.
bool Shown(const std::string& path) {
    const engine::GameObject* object = engine::GameObject::Find(path);
    return object != nullptr && object->ActiveInHierarchy();
}

// Takes one path or a list and stops at the first path that fails the test, so a list holds only
// when all its paths pass.
template <typename F> bool Each(const nlohmann::json& paths, F&& test) {
    if (paths.is_string()) {
        return test(paths.get<std::string>());
    }
    for (const auto& path : paths) {
        if (!test(path.get<std::string>())) {
            return false;
        }
    }
    return true;
}

// [path, fragment]: the Text on path holds fragment, or a line of the
// text list there does.
bool Shows(const nlohmann::json& pair) {
    const engine::GameObject* object = engine::GameObject::Find(pair[0].get<std::string>());
    if (object == nullptr) {
        return false;
    }
    const std::string& fragment = pair[1].get_ref<const std::string&>();
    // The match is a case-sensitive substring search. When no line of the list matches, a Text on
    // the same object still gets its chance. Whether the object is active is not tested here;
    // "shown" is the wait for that.
    if (const auto* list = object->GetComponent<engine::ui::ScrollTextList>()) {
        for (const std::string& line : list->GetLines()) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
    }
    const auto* text = object->GetComponent<engine::ui::Text>();
    return text != nullptr && text->GetText().find(fragment) != std::string::npos;
}

// The result points into room, so it is valid only while that JSON lives, and room must not be
// null. A body whose owner has no known nickname has a null "player" and never matches.
const nlohmann::json* Body(const nlohmann::json& room, const std::string& nick) {
    for (const auto& body : room["bodies"]) {
        if (body["player"] == nick) {
            return &body;
        }
    }
    return nullptr;
}

} // namespace

// Stops at the first bad step, so error describes one problem at a time. For a UI command, the
// parser's own message is kept and prefixed with the source and frame.
bool CheckTimelineSteps(const engine::InputTimeline& timeline, const std::string& source,
                        std::string& error) {
    for (const engine::InputTimelineEntry& entry : timeline.Entries()) {
        const std::string where = source + ": entry at frame " + std::to_string(entry.frame);
        for (const nlohmann::json& step : entry.ui) {
            engine::ui::UiCommand command;
            if (!engine::ui::ParseUiCommand(step, command, error)) {
                error = where + ": " + error;
                return false;
            }
        }
        // Null stands for an entry without a wait.
        if (entry.wait.is_null()) {
            continue;
        }
        for (const auto& [name, value] : entry.wait.items()) {
            const Condition* known = nullptr;
            for (const Condition& condition : kConditions) {
                if (condition.name == name) {
                    known = &condition;
                }
            }
            if (known == nullptr) {
                std::string names;
                for (const Condition& condition : kConditions) {
                    names += (names.empty() ? "" : ", ") + std::string(condition.name);
                }
                error = where + ": unknown wait \"" + name + "\" (waits: " + names + ")";
                return false;
            }
            if (!Fits(known->kind, value)) {
                error = where + ": wait \"" + name + "\" takes " + KindText(known->kind);
                return false;
            }
        }
    }
    return true;
}

// Keeps pointers to the timeline's entries and a reference to the device, so both must outlive
// this object and the entries must not move. Entries with inputs alone are left out here.
TimelineSteps::TimelineSteps(const engine::InputTimeline& timeline,
                             engine::ScriptedInputDevice& device, const engine::LogCapture* log)
    : m_Device(device), m_Log(log) {
    for (const engine::InputTimelineEntry& entry : timeline.Entries()) {
        if (entry.HasSteps()) {
            m_Entries.push_back(&entry);
        }
    }
}

// All conditions of a wait must be true at the same moment. The room is read once, and only when a
// condition needs it, so the room conditions of one wait judge the same snapshot.
bool TimelineSteps::Holds(const nlohmann::json& wait) const {
    const nlohmann::json room = wait.contains("lobby") || wait.contains("players") ||
                                        wait.contains("bodies") || wait.contains("master") ||
                                        wait.contains("moved")
                                    ? RoomState()
                                    : nlohmann::json();
    for (const auto& [name, value] : wait.items()) {
        if (name == "scene" && engine::SceneManager::GetActiveScene().GetName() != value) {
            return false;
        }
        if (name == "shown" && !Each(value, Shown)) {
            return false;
        }
        if (name == "hidden" && !Each(value, [](const std::string& p) { return !Shown(p); })) {
            return false;
        }
        // Tells a single pair from a list of pairs by the same test that Fits used.
        if (name == "text" &&
            !(IsTextPair(value) ? Shows(value) : std::all_of(value.begin(), value.end(), Shows))) {
            return false;
        }
        if (name == "log") {
            const std::string fragment =
                value.is_string() ? value.get<std::string>() : value[0].get<std::string>();
            // ["joined", 2] needs a count of at least 2, and a plain "joined" at least 1. Without
            // a log capture a "log" wait never holds.
            const size_t times = value.is_string() ? 1 : value[1].get<size_t>();
            if (m_Log == nullptr || m_Log->Count(fragment) < times) {
                return false;
            }
        }
        if (name == "file" && !std::filesystem::exists(value.get<std::string>())) {
            return false;
        }
        // No network client counts as not being in the lobby, so {"lobby": false} holds then,
        // whereas the other room conditions fail on a null room.
        if (name == "lobby" && (room.is_null() ? false : room["inLobby"].get<bool>()) != value) {
            return false;
        }
        // Being in a room is required as well, so a count of 0 does not hold merely because no
        // room was joined.
        if (name == "players" && (room.is_null() || room["room"].is_null() ||
                                  room["players"].size() != value.get<size_t>())) {
            return false;
        }
        // Unlike "players" this needs a client but no joined room, so 0 can hold outside a room.
        if (name == "bodies" && (room.is_null() || room["bodies"].size() != value.get<size_t>())) {
            return false;
        }
        if (name == "master" && (room.is_null() || room["master"] != value)) {
            return false;
        }
        // The distance is a minimum: with 5 metres asked, 5.0 holds and 4.9 does not. A missing
        // body keeps the wait going.
        if (name == "moved") {
            const nlohmann::json* body =
                room.is_null() ? nullptr : Body(room, value[0].get<std::string>());
            if (body == nullptr || (*body)["fromSpawn"].get<double>() < value[1].get<double>()) {
                return false;
            }
        }
    }
    return true;
}

// A command that fails is logged and the remaining steps still run. Commands that passed the
// earlier check can fail here, because running them depends on the state of the game.
void TimelineSteps::RunSteps(const engine::InputTimelineEntry& entry) {
    for (const nlohmann::json& step : entry.ui) {
        engine::ui::UiCommand command;
        std::string error;
        if (!engine::ui::ParseUiCommand(step, command, error) ||
            !engine::ui::RunUiCommand(command, error)) {
            engine::Debug::LogFormat("input timeline: frame {}: {}", entry.frame, error);
        }
    }
    // Taken after the UI commands, so the mark shows the state they left. "timelineFrame" is the
    // entry's own frame and can fall behind the dump's "frames", as the game runs on while the
    // timeline is held.
    if (!entry.mark.empty()) {
        nlohmann::json mark = BuildStateDump({});
        mark.erase("keys");
        mark.erase("log");
        mark["mark"] = entry.mark;
        mark["timelineFrame"] = entry.frame;
        m_Marks.push_back(std::move(mark));
    }
}

// Works in two passes over the due entries: first all their waits, then all their steps. Any
// result but Play or Quit leaves m_Next alone, so the next call looks at the same entries again.
TimelineSteps::Next TimelineSteps::BeforeFrame() {
    const int frame = m_Device.NextFrame();
    size_t end = m_Next;
    // Relies on entries being in rising frame order, as it stops at the first later one. With
    // entries at frames 10, 10 and 25 and the device at 12, the first two are due.
    while (end < m_Entries.size() && m_Entries[end]->frame <= frame) {
        ++end;
    }
    // Nothing of a frame plays before every wait on it holds.
    for (size_t i = m_Next; i < end; ++i) {
        // Each call starts again from the first due entry, so a wait that held earlier is tested
        // anew and all of them must hold within one call.
        const nlohmann::json& wait = m_Entries[i]->wait;
        if (wait.is_null() || Holds(wait)) {
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        // The clock restarts whenever a different entry becomes the one that blocks, so each gets
        // its own time limit instead of sharing one.
        if (!m_Waiting || m_WaitingOn != i) {
            m_Waiting = true;
            m_WaitingOn = i;
            m_WaitSince = now;
        }
        const double limit = wait.value("timeout", kDefaultTimeoutSeconds);
        if (std::chrono::duration<double>(now - m_WaitSince).count() > limit) {
            engine::Debug::LogFormat(
                "input timeline: gave up after {} s at frame {} waiting for {}", limit,
                m_Entries[i]->frame, wait.dump());
            // m_Waiting stays set, so Waiting() can still name the wait that ran out.
            return Next::GaveUp;
        }
        // Asked for anew on each call that finds a wait unmet.
        m_Device.Hold();
        return Next::Hold;
    }
    m_Waiting = false;
    // m_Next moves on past each entry that ran, so its steps play once only.
    for (; m_Next < end; ++m_Next) {
        RunSteps(*m_Entries[m_Next]);
        if (m_Entries[m_Next]->quit) {
            // Steps past the quitting entry by hand because the return skips the loop's increment.
            // Entries after it, even on the same frame, do not run in this call.
            ++m_Next;
            return Next::Quit;
        }
    }
    return Next::Play;
}

// Describes the blocking wait as of the last BeforeFrame call, with its conditions as JSON.
std::string TimelineSteps::Waiting() const {
    if (!m_Waiting) {
        return {};
    }
    const engine::InputTimelineEntry& entry = *m_Entries[m_WaitingOn];
    return "frame " + std::to_string(entry.frame) + " waits for " + entry.wait.dump();
}

} // namespace app
