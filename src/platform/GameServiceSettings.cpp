/*
 * Reads the game service's catalogue from JSON on top of whatever the target settings already
 * hold, so a missing or mistyped value keeps its earlier one. Parse takes the plain values first,
 * then the three lists, and last checks the ids that levels and the secret area refer to, which
 * needs the lists complete. Problems are logged and skipped one by one; only text that is not a
 * JSON object makes Parse fail. The lookups return pointers into the settings' own vectors, valid
 * until those vectors change or the settings go away.
 */
#include "platform/GameServiceSettings.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {
namespace {

using Json = nlohmann::json;

// A value of another type is treated like a missing one: the fallback is returned and nothing is
// logged.
std::string StringOr(const Json& object, const char* name, std::string fallback = {}) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Fills out from the named list, with read converting one entry and returning false to reject it.
// A missing name or a value that is not a list leaves out as it was, while an empty list empties
// it.
template <typename T, typename Read>
void ReadList(const Json& json, const char* name, std::string_view source, std::vector<T>& out,
              const Read& read) {
    const auto list = json.find(name);
    if (list == json.end()) {
        return;
    }
    if (!list->is_array()) {
        engine::Debug::LogFormat("{}: {} must be a list", source, name);
        return;
    }
    // The list replaces earlier entries instead of adding to them.
    out.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        // A fresh value for each entry keeps a rejected one from leaking fields into the next.
        T value;
        if (!entry.is_object() || !read(entry, value)) {
            // The index is the position in the file, not in out: if the second of three entries is
            // bad, the log says [1] and out receives two.
            engine::Debug::LogFormat("{}: {}[{}] is malformed and is skipped", source, name, i);
            continue;
        }
        out.push_back(std::move(value));
    }
}

// Ids are not checked for duplicates; the first entry with the id wins.
template <typename T> const T* FindById(const std::vector<T>& list, std::string_view id) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const T& e) { return e.id == id; });
    return it != list.end() ? &*it : nullptr;
}

} // namespace

bool GameServiceSettings::Parse(std::string_view text, std::string_view source,
                                GameServiceSettings& out) {
    // The false turns exceptions off, so bad syntax comes back as a discarded value to be tested
    // for.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Debug::LogFormat("{}: not a JSON object; using the default game service", source);
        return false;
    }
    if (const auto it = json.find("signInSucceeds"); it != json.end()) {
        if (it->is_boolean()) {
            out.signInSucceeds = it->get<bool>();
        } else {
            engine::Debug::LogFormat("{}: signInSucceeds must be true or false", source);
        }
    }
    // The current value is the fallback, so a missing name changes nothing.
    out.playerName = StringOr(json, "playerName", out.playerName);
    out.secretAreaAchievement = StringOr(json, "secretAreaAchievement", out.secretAreaAchievement);
    ReadList(json, "achievements", source, out.achievements,
             [](const Json& entry, AchievementInfo& a) {
                 a.id = StringOr(entry, "id");
                 // An entry without a name shows its id instead. The id must be read first for
                 // this to work.
                 a.name = StringOr(entry, "name", a.id);
                 return !a.id.empty();
             });
    ReadList(json, "leaderboards", source, out.leaderboards,
             [](const Json& entry, LeaderboardInfo& board) {
                 board.id = StringOr(entry, "id");
                 board.name = StringOr(entry, "name", board.id);
                 // A missing order means lowerIsBetter, which needs no assignment because
                 // LeaderboardInfo starts with it. An unknown word rejects the whole board, since
                 // a guessed direction would keep the wrong scores.
                 const std::string order = StringOr(entry, "order", "lowerIsBetter");
                 if (order == "higherIsBetter") {
                     board.order = ScoreOrder::HigherIsBetter;
                 } else if (order != "lowerIsBetter") {
                     return false;
                 }
                 return !board.id.empty();
             });
    ReadList(json, "levels", source, out.levels, [](const Json& entry, LevelServiceIds& ids) {
        ids.level = StringOr(entry, "level");
        ids.achievement = StringOr(entry, "achievement");
        ids.leaderboard = StringOr(entry, "leaderboard");
        return !ids.level.empty();
    });
    // A level or the secret area naming an id the catalogue lacks would
    // fail every report; say so once here rather than at each report.
    for (const LevelServiceIds& ids : out.levels) {
        // An empty id means the level has nothing to report here and is fine. An unknown one is
        // only logged; the level stays in the list.
        if (!ids.achievement.empty() && out.FindAchievement(ids.achievement) == nullptr) {
            engine::Debug::LogFormat("{}: level {} names an unknown achievement", source,
                                     ids.level);
        }
        if (!ids.leaderboard.empty() && out.FindLeaderboard(ids.leaderboard) == nullptr) {
            engine::Debug::LogFormat("{}: level {} names an unknown leaderboard", source,
                                     ids.level);
        }
    }
    if (!out.secretAreaAchievement.empty() &&
        out.FindAchievement(out.secretAreaAchievement) == nullptr) {
        engine::Debug::LogFormat("{}: secretAreaAchievement is not in the achievements", source);
    }
    return true;
}

// Returns usable settings in every case. The defaults hold no achievements or leaderboards, so
// with them each id is unknown and reports are refused.
GameServiceSettings GameServiceSettings::Load() {
    GameServiceSettings settings;
    std::string text;
    if (!engine::ReadTextFile(engine::ContentPaths::Resolve(kPath), text)) {
        engine::Debug::LogFormat("{}: cannot read; using the default game service", kPath);
        return settings;
    }
    // The result can be ignored: on failure Parse returns before touching settings, which then
    // still hold the defaults.
    Parse(text, kPath, settings);
    return settings;
}

const AchievementInfo* GameServiceSettings::FindAchievement(std::string_view id) const {
    return FindById(achievements, id);
}

const LeaderboardInfo* GameServiceSettings::FindLeaderboard(std::string_view id) const {
    return FindById(leaderboards, id);
}

// Levels are matched by their level key, not by an id, so FindById does not fit.
const LevelServiceIds* GameServiceSettings::FindLevel(std::string_view levelKey) const {
    const auto it = std::find_if(levels.begin(), levels.end(),
                                 [&](const LevelServiceIds& e) { return e.level == levelKey; });
    return it != levels.end() ? &*it : nullptr;
}

} // namespace platform
