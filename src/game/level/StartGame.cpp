/*
 * Hides the listed controls, counts down on a text label, then shows the controls, starts the run
 * through the GameManager and destroys its own object. Start launches the sequence and
 * RestartCountdown replaces it, both through the same handle.
 */
#include "game/level/StartGame.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/level/GameManager.h"

namespace game {

engine::Handle<StartGame> StartGame::Instance;

void StartGame::Reflect(engine::reflect::TypeBuilder<StartGame>& type) {
    type.Field("controls", &StartGame::controls);
}

void StartGame::Start() {
    Instance = this;
    label = GetComponent<engine::ui::Text>();
    for (const auto& control : controls) {
        if (engine::GameObject* c = control.Get()) {
            c->SetActive(false);
        }
    }
    m_Countdown = StartSequence(Countdown());
}

void StartGame::RestartCountdown() {
    // Without this stop, two countdowns would write to one label and each would start the run.
    StopSequence(m_Countdown);
    m_Countdown = StartSequence(Countdown());
}

engine::Sequence StartGame::Countdown() {
    static constexpr const char* kSteps[] = {"3", "2", "1", "开始"};
    for (const char* step : kSteps) {
        if (engine::ui::Text* text = label.Get()) {
            text->SetText(step);
        }
        co_await engine::WaitSeconds{1.0f};
    }
    for (const auto& control : controls) {
        if (engine::GameObject* c = control.Get()) {
            c->SetActive(true);
        }
    }
    if (GameManager* manager = GameManager::instance.Get()) {
        manager->GameStart();
    }
    // Comes last, since it removes the object that this sequence belongs to.
    engine::Object::Destroy(GetGameObject());
}

} // namespace game
