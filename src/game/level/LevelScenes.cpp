#include "game/level/LevelScenes.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace game {

int NextSceneIndex(int current) {
    return current == kIntroScene ? kFirstTimedScene : current + 1;
}

void ReloadActiveScene() {
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    if (scene.GetBuildIndex() >= 0) {
        engine::SceneManager::LoadScene(scene.GetBuildIndex());
    } else {
        engine::SceneManager::LoadScene(scene.GetName());
    }
}

} // namespace game
