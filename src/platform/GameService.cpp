/*
 * Acts as a local game service whose state lives in a key-value store: a sign-in flag, one
 * progress value per achievement and one best score per leaderboard. A report is checked against
 * the sign-in flag and the catalogue, compared with the stored value and written only when it
 * improves on it. The outcome goes back through Answer, which queues the callback instead of
 * calling it. The data directory is read when the service is constructed, so it has to be set
 * before the first Instance() or be followed by Reset().
 */
#include "platform/GameService.h"

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/MainThreadQueue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace platform {
namespace {

constexpr std::string_view kSignedInKey = "signedIn";

std::unique_ptr<GameService>& Shared() {
    static std::unique_ptr<GameService> service;
    return service;
}

// Kept apart from the service so that it can be set before the service exists and survives
// Reset().
std::string& ConfiguredDirectory() {
    static std::string directory;
    return directory;
}

// The prefixes keep the two kinds of id apart, so an achievement and a leaderboard with the same
// id don't share an entry.
std::string AchievementKey(std::string_view id) {
    return "achievement/" + std::string(id);
}

std::string LeaderboardKey(std::string_view id) {
    return "leaderboard/" + std::string(id);
}

} // namespace

GameService& GameService::Instance() {
    auto& shared = Shared();
    if (!shared) {
        shared.reset(new GameService());
    }
    return *shared;
}

void GameService::Reset() {
    Shared().reset();
}

void GameService::SetDataDirectory(std::string directory) {
    ConfiguredDirectory() = std::move(directory);
}

// The directory is chosen in order: the configured one, then the folder of the preferences file.
// If both are empty, the store is in memory and its contents end with the service.
GameService::GameService() : m_Settings(GameServiceSettings::Load()) {
    std::string directory = ConfiguredDirectory();
    if (directory.empty()) {
        const std::string& prefs = engine::PlayerPrefs::Store().Path();
        if (!prefs.empty()) {
            directory = std::filesystem::path(prefs).parent_path().string();
        }
    }
    m_Store = directory.empty() ? engine::KeyValueStore::OpenInMemory()
                                : engine::KeyValueStore::OpenFile(
                                      (std::filesystem::path(directory) / kFileName).string());
}

void GameService::Answer(ResultCallback callback, bool success) {
    if (callback) {
        // The task owns the callback and does not capture the service, so it can still run after
        // Reset() has destroyed the service.
        engine::MainThreadQueue::Post(
            [callback = std::move(callback), success] { callback(success); });
    }
}

bool GameService::IsSignedIn() const {
    return m_Store->GetInt(kSignedInKey) == 1;
}

// A failed attempt leaves the stored flag as it was.
void GameService::SignIn(ResultCallback onResult) {
    if (!m_Settings.signInSucceeds) {
        engine::Debug::Log("game service: sign-in failed");
        Answer(std::move(onResult), false);
        return;
    }
    m_Store->SetInt(kSignedInKey, 1);
    Answer(std::move(onResult), true);
}

void GameService::SignOut() {
    m_Store->SetInt(kSignedInKey, 0);
    // The screen opens only for a signed-in user, so signing out has to close it.
    m_ScreenOpen = false;
}

void GameService::ReportProgress(std::string_view achievementId, double percent,
                                 ResultCallback onDone) {
    const bool known = m_Settings.FindAchievement(achievementId) != nullptr;
    if (!known) {
        engine::Debug::LogFormat("game service: unknown achievement {}", achievementId);
    }
    // The finite check comes before the clamp because NaN would pass through the clamp unchanged.
    // Infinities are refused too, not turned into 0 or 100.
    if (!IsSignedIn() || !known || !std::isfinite(percent)) {
        Answer(std::move(onDone), false);
        return;
    }
    const double clamped = std::clamp(percent, 0.0, 100.0);
    // With 40 stored, a report of 25 writes nothing and one of 130 stores 100. Both answer true,
    // since success means the report was accepted, not that the value changed.
    if (clamped > AchievementProgress(achievementId)) {
        m_Store->SetFloat(AchievementKey(achievementId), static_cast<float>(clamped));
    }
    Answer(std::move(onDone), true);
}

void GameService::ReportScore(std::string_view leaderboardId, int64_t score,
                              ResultCallback onDone) {
    const LeaderboardInfo* board = m_Settings.FindLeaderboard(leaderboardId);
    if (board == nullptr) {
        engine::Debug::LogFormat("game service: unknown leaderboard {}", leaderboardId);
    }
    if (!IsSignedIn() || board == nullptr) {
        Answer(std::move(onDone), false);
        return;
    }
    const std::optional<int64_t> best = BestScore(leaderboardId);
    // The first score is always taken. On a LowerIsBetter board with 900 stored, 850 replaces it,
    // while 900 or 950 leaves it and still answers true.
    const bool better = !best.has_value() ||
                        (board->order == ScoreOrder::LowerIsBetter ? score < *best : score > *best);
    if (better) {
        // The store's integers are 32-bit; a decimal string keeps all 64 bits.
        m_Store->SetString(LeaderboardKey(leaderboardId), std::to_string(score));
    }
    Answer(std::move(onDone), true);
}

void GameService::ShowAchievementsUI() {
    if (IsSignedIn()) {
        m_ScreenOpen = true;
    }
}

double GameService::AchievementProgress(std::string_view achievementId) const {
    return m_Store->GetFloat(AchievementKey(achievementId));
}

// The whole string has to be a number in 64-bit range. Text such as "12x" counts as no score, so
// the next accepted report replaces it.
std::optional<int64_t> GameService::BestScore(std::string_view leaderboardId) const {
    const std::string text = m_Store->GetString(LeaderboardKey(leaderboardId));
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace platform
