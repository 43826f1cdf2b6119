#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A leaderboard's better direction: time boards rank the lowest score first.
enum class ScoreOrder { LowerIsBetter, HigherIsBetter };

struct AchievementInfo {
    std::string id;
    std::string name;
};

struct LeaderboardInfo {
    std::string id;
    std::string name;
    ScoreOrder order = ScoreOrder::LowerIsBetter;
};

// The ids one level reports to (either may be empty).
struct LevelServiceIds {
    std::string level; // the level key, e.g. "Roof"
    std::string achievement;
    std::string leaderboard;
};

// The game service's catalogue and behaviour, from content/platform/gameservice.json.
struct GameServiceSettings {
    bool signInSucceeds = true;
    std::string playerName = "Player";
    std::string secretAreaAchievement;
    std::vector<AchievementInfo> achievements;
    std::vector<LeaderboardInfo> leaderboards;
    std::vector<LevelServiceIds> levels;

    static constexpr const char* kPath = "platform/gameservice.json";

    // Over the defaults; a malformed entry is skipped with one log line
    // naming source and entry. False when the text is not a JSON object.
    static bool Parse(std::string_view text, std::string_view source, GameServiceSettings& out);
    static GameServiceSettings Load();

    const AchievementInfo* FindAchievement(std::string_view id) const;
    const LeaderboardInfo* FindLeaderboard(std::string_view id) const;
    // Null for a level key without ids.
    const LevelServiceIds* FindLevel(std::string_view levelKey) const;
};

} // namespace platform
