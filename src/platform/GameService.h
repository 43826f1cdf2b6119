#pragma once

#include "engine/storage/KeyValueStore.h"
#include "platform/GameServiceSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The platform's game service for a local user: sign-in, achievement
// progress in percent and leaderboard scores as 64-bit integers. The user is
// signed out until a sign-in succeeds; sign-in, progress and best scores are
// kept in a store file of the service's own (gameservice.db) in the user data
// directory, apart from the game's stored keys. Only ids of the catalogue
// (GameServiceSettings) are accepted. Main thread only.
//
// Result callbacks run on the main thread at the start of the next frame,
// as a real service answers later; they may outlive whoever asked.
class GameService {
public:
    using ResultCallback = std::function<void(bool success)>;

    static GameService& Instance();
    // Drops the shared service (its store closes); the next Instance() opens
    // again. For tests and a restart.
    static void Reset();
    // The folder of gameservice.db. Unset: the folder of the game's stored
    // keys file; when that is in memory too, the service keeps memory only.
    static void SetDataDirectory(std::string directory);

    static constexpr const char* kFileName = "gameservice.db";

    bool IsSignedIn() const;
    const std::string& PlayerName() const { return m_Settings.playerName; }
    // Succeeds unless the settings say sign-in fails; the result is kept.
    void SignIn(ResultCallback onResult = {});
    void SignOut();

    // Progress only rises; percent is clamped to 0..100. Fails (false) when
    // signed out, for an unknown id or a value that is not a number.
    void ReportProgress(std::string_view achievementId, double percent, ResultCallback onDone = {});
    // Keeps the best score by the board's order. Fails when signed out or
    // for an unknown id.
    void ReportScore(std::string_view leaderboardId, int64_t score, ResultCallback onDone = {});

    // The achievements screen (drawn by the app). Opens only when signed in.
    void ShowAchievementsUI();
    bool AchievementsScreenOpen() const { return m_ScreenOpen; }
    void CloseAchievementsScreen() { m_ScreenOpen = false; }

    // The local user has no profile picture: always null. Kept so callers
    // follow the service's contract.
    const void* GetProfilePicture() const { return nullptr; }

    double AchievementProgress(std::string_view achievementId) const;
    std::optional<int64_t> BestScore(std::string_view leaderboardId) const;
    const GameServiceSettings& Settings() const { return m_Settings; }
    // Replaces the catalogue and behaviour (tests; the app uses the content file).
    void Configure(GameServiceSettings settings) { m_Settings = std::move(settings); }

    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

private:
    GameService();
    void Answer(ResultCallback callback, bool success);

    GameServiceSettings m_Settings;
    std::unique_ptr<engine::KeyValueStore> m_Store;
    bool m_ScreenOpen = false;
};

} // namespace platform
