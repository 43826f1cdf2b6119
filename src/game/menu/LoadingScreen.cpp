/*
 * Starts asynchronous scene loads for the menu and follows their progress. LoadingScreen::Load
 * checks the build, shows the overlay, empties the bar and keeps the operation, which Update then
 * polls to scale the bar. loadAsyns loads without a bar: Start launches a sequence that waits
 * frame by frame for the introductory scene.
 */
#include "game/menu/LoadingScreen.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "game/level/LevelScenes.h"

namespace game {

void LoadingScreen::Reflect(engine::reflect::TypeBuilder<LoadingScreen>& type) {
    type.Field("bar", &LoadingScreen::bar).Field("missing", &LoadingScreen::missing);
}

bool LoadingScreen::Load(int buildIndex) {
    if (!SceneInBuild(buildIndex)) {
        ShowMissing();
        return false;
    }
    GetGameObject()->SetActive(true);
    // Clears what an earlier load may have left, as the bar otherwise changes only when Update
    // runs.
    SetBar(0.0f);
    m_Operation = engine::SceneManager::LoadSceneAsync(buildIndex);
    return true;
}

void LoadingScreen::ShowMissing() {
    if (engine::GameObject* panel = missing.Get()) {
        panel->SetActive(true);
    }
}

void LoadingScreen::HideMissing() {
    if (engine::GameObject* panel = missing.Get()) {
        panel->SetActive(false);
    }
}

void LoadingScreen::Update() {
    // The operation is null until a Load gets past the build check.
    if (m_Operation) {
        SetBar(m_Operation->Progress());
    }
}

void LoadingScreen::SetBar(float progress) {
    if (engine::GameObject* fill = bar.Get()) {
        engine::Vector3 scale = fill->GetTransform()->GetLocalScale();
        // Only x follows the progress, so 0.25 gives a quarter of the width at scale 1, while y
        // and z keep their current values.
        scale.x = progress;
        fill->GetTransform()->SetLocalScale(scale);
    }
}

void loadAsyns::Reflect(engine::reflect::TypeBuilder<loadAsyns>& type) {
    type.Field("percent", &loadAsyns::percent);
}

void loadAsyns::Start() {
    StartSequence(LoadSequence());
}

engine::Sequence loadAsyns::LoadSequence() {
    if (!SceneInBuild(kIntroScene)) {
        engine::Debug::LogFormat("{}: the introductory level is not in the build",
                                 GetGameObject()->GetPath());
        co_return;
    }
    std::shared_ptr<engine::AsyncOperation> operation =
        engine::SceneManager::LoadSceneAsync(kIntroScene);
    // A frame loop rather than WaitUntil: the scene swap destroys this
    // sequence while it waits, and a predicate holding the operation must
    // not be torn down with it.
    while (!operation->IsDone()) {
        co_await engine::NextFrame{};
    }
    percent = operation->Progress();
    engine::Debug::Log("Loading complete");
}

} // namespace game
