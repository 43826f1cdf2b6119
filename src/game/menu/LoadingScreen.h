#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"

#include <memory>

namespace game {

// The menu's loading overlay: shows itself over the menu, loads a scene
// asynchronously and grows `bar` (its x scale, 0..1) with the load's
// progress. A scene that is not in the build never starts loading: the
// `missing` panel says so and the menu stays usable.
class LoadingScreen final : public engine::Component {
    PARKOUR_COMPONENT(LoadingScreen, engine::Component)

public:
    engine::Handle<engine::GameObject> bar;
    engine::Handle<engine::GameObject> missing;

    static void Reflect(engine::reflect::TypeBuilder<LoadingScreen>& type);

    // Shows the overlay and starts the load. False (the missing panel shown)
    // when the scene is not in the build.
    bool Load(int buildIndex);
    void ShowMissing();
    void HideMissing();
    float Progress() const { return m_Operation ? m_Operation->Progress() : 0.0f; }

private:
    void Update() override;
    void SetBar(float progress);

    std::shared_ptr<engine::AsyncOperation> m_Operation;
};

// Loads the introductory level asynchronously when it starts.
class loadAsyns final : public engine::Component {
    PARKOUR_COMPONENT(loadAsyns, engine::Component)

public:
    float percent = 0.0f;

    static void Reflect(engine::reflect::TypeBuilder<loadAsyns>& type);

private:
    void Start() override;
    engine::Sequence LoadSequence();
};

} // namespace game
