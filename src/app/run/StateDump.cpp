#include "app/run/StateDump.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "framework/PlayerEventHub.h"

namespace app {

nlohmann::json BuildStateDump(const std::vector<std::string>& logLines) {
    nlohmann::json dump;
    dump["frames"] = engine::Time::GetFrameCount();
    dump["time"] = engine::Time::GetTimeAsDouble();
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    dump["scene"] = {{"name", scene.GetName()}, {"buildIndex", scene.GetBuildIndex()}};

    nlohmann::json keys = nlohmann::json::object();
    for (const auto& entry : engine::PlayerPrefs::Store().Entries()) {
        using Type = engine::KeyValueStore::Entry::Type;
        switch (entry.type) {
        case Type::Int:
            keys[entry.key] = {{"type", "int"}, {"value", entry.intValue}};
            break;
        case Type::Float:
            keys[entry.key] = {{"type", "float"}, {"value", entry.floatValue}};
            break;
        case Type::String:
            keys[entry.key] = {{"type", "string"}, {"value", entry.stringValue}};
            break;
        }
    }
    dump["keys"] = std::move(keys);

    if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) {
        const engine::Vector3 p = player->GetTransform()->GetPosition();
        dump["player"] = {{"position", {p.x, p.y, p.z}}};
        if (const auto* hub = player->GetComponent<framework::PlayerEventHub>()) {
            std::vector<std::string> active;
            hub->ActiveActivityNames(active);
            dump["player"]["activities"] = active;
            const engine::Vector3 v = hub->Velocity.Get();
            dump["player"]["velocity"] = {v.x, v.y, v.z};
        }
    } else {
        dump["player"] = nullptr;
    }
    dump["log"] = logLines;
    return dump;
}

} // namespace app
