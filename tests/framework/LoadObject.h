#pragma once

#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace framework_test {

// One object from scene-file JSON, awake and enabled, in a fresh scene.
inline engine::GameObject* LoadObject(engine::Runtime& runtime, const std::string& objectJson) {
    engine::Scene& scene = runtime.ReplaceActiveScene("test", -1);
    const auto json = nlohmann::json::parse("{\"objects\": [" + objectJson + "]}");
    EXPECT_TRUE(engine::SceneLoader::LoadJsonInto(json, "test.json", scene));
    runtime.ActivateLoadedObjects(scene);
    return scene.Roots().empty() ? nullptr : scene.Roots().front();
}

} // namespace framework_test
