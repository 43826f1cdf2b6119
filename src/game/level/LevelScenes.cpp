/*
 * Picks the scene that follows, tells whether a scene has a content file, and reloads the current
 * one.
 */
#include "game/level/LevelScenes.h"

#include "engine/scene/ContentPaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <filesystem>

namespace game {

int NextSceneIndex(int current) {
    return current == kIntroScene ? kFirstTimedScene : current + 1;
}

bool SceneInBuild(int buildIndex) {
    const std::string name = engine::SceneManager::SceneNameAt(buildIndex);
    std::error_code ec;
    // An empty name is ruled out before a path is built from it; the error_code overload returns
    // false on a file system error instead of throwing.
    return !name.empty() && std::filesystem::is_regular_file(
                                engine::ContentPaths::Resolve("scenes/" + name + ".json"), ec);
}

void ReloadActiveScene() {
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    // A negative build index cannot select a scene, so the scene is then loaded by name.
    if (scene.GetBuildIndex() >= 0) {
        engine::SceneManager::LoadScene(scene.GetBuildIndex());
    } else {
        engine::SceneManager::LoadScene(scene.GetName());
    }
}

} // namespace game
