#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <string>
#include <vector>

namespace game {

class KillZone;

// The level manager of a level scene: picks the game mode when the level
// starts, runs the run clock every physics step, holds the respawn
// position that checkpoints move, and evaluates the finish (completion
// flag, stars, best time, or the free-run flag) for the HUD to show.
class GameManager final : public engine::Component {
    PARKOUR_COMPONENT(GameManager, engine::Component)

public:
    // The level manager of the current level scene (the last one created).
    static engine::Handle<GameManager> instance;

    std::string levelName;  // completion-flag key; "Ch" + it is the free-run flag
    std::string leveltime;  // key of the best time's minutes
    std::string leveltimes; // key of the best time's seconds
    // [0] three-star limit, [1] two-star limit, [2] time stored by the extra star.
    std::vector<float> levelMinute{0.0f, 0.0f, 0.0f};
    std::vector<float> levelSecond{0.0f, 0.0f, 0.0f};
    bool stop = true;
    bool delivery = false;
    bool delStop = false;
    bool tutorial = false;
    float minutes = 0.0f;
    float seconds = 0.0f;
    // Elapsed run seconds; in a delivery level the preset countdown length.
    float time = 0.0f;
    float finalSeconds = 0.0f;
    float finalMinutes = 0.0f;
    float fraction = 0.0f;
    std::string achievID;
    std::string leaderID;
    bool freeRunMode = false;
    engine::Handle<engine::GameObject> triggers;
    std::vector<engine::Handle<KillZone>> killzone;
    engine::Vector3 spawnPosition;
    engine::Handle<engine::GameObject> player;
    engine::Handle<engine::GameObject> playerUI;
    int starNumber = 0;

    static void Reflect(engine::reflect::TypeBuilder<GameManager>& type);

    // From the start countdown: starts the run clock (or the delivery countdown).
    void GameStart();
    // From the finish volume: pauses game time and evaluates the run.
    void GameEnd();
    // From the death screen's rewarded skip: a three-star finish at 0:01.
    void GameEndReward();
    // From the HUD's extra-star reward: rewrites the stored best time.
    void GiveExtraStar();
    // For level content: achievement and leaderboard reports when signed in.
    void GetAcvhiev();
    void SendResultToLeaderBoard();

    // The star rule of a finish with this level's limits (1 to 3).
    int EvaluateStars(float runMinutes, float runSeconds) const;
    // True when a run replaces the stored best (fewer minutes, or the same
    // minutes and not more seconds).
    static bool ReplacesBest(float runMinutes, float runSeconds, float bestMinutes,
                             float bestSeconds);

private:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void SetUpFreeRun();
    void RecomputeParts();
    engine::Sequence DeliveryClock();
};

} // namespace game
