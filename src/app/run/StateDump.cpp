/*
 * Collects the state of the running game into one JSON object: time, active scene, stored
 * preferences, player, UI canvases, online room and the log lines passed in. Each part is read
 * from the engine's global state at the moment of the call, so the dump shows whatever has
 * happened up to then. The canvas part walks each canvas's object tree recursively into a flat
 * list. The timeline's marks use the same dump and drop the keys and log from it.
 */
#include "app/run/StateDump.h"

#include "app/run/RoomState.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollTextList.h"
#include "engine/ui/Text.h"
#include "framework/PlayerEventHub.h"

namespace app {
namespace {

// Every object under an active canvas, by path, with its own active flag
// and the text (or list of lines) it shows, so a scenario can tell which panel shows what.
void ListObjects(const engine::GameObject& object, nlohmann::json& out) {
    // "active" is the object's own flag, while "shown" also depends on its parents: a switched-on
    // label in a switched-off panel has active true and shown false.
    out.push_back({{"path", object.GetPath()},
                   {"active", object.ActiveSelf()},
                   {"shown", object.ActiveInHierarchy()}});
    // The text and lines go into out.back(), so they must be added before the recursion below
    // appends the children's entries.
    if (const auto* text = object.GetComponent<engine::ui::Text>()) {
        out.back()["text"] = text->GetText();
    }
    if (const auto* list = object.GetComponent<engine::ui::ScrollTextList>()) {
        out.back()["lines"] = list->GetLines();
    }
    // Parents come before their children in the flat list, and the children follow in the order of
    // the transform.
    for (const engine::Transform* child : object.GetTransform()->Children()) {
        ListObjects(*child->GetGameObject(), out);
    }
}

// The walk does not stop at an inner canvas, so the objects of a nested canvas that is found too
// are listed under both.
nlohmann::json CanvasDump() {
    std::vector<engine::ui::Canvas*> canvases;
    engine::GameObject::FindObjectsOfType<engine::ui::Canvas>(canvases);
    nlohmann::json list = nlohmann::json::array();
    for (const engine::ui::Canvas* canvas : canvases) {
        nlohmann::json objects = nlohmann::json::array();
        ListObjects(*canvas->GetGameObject(), objects);
        list.push_back({{"canvas", canvas->GetGameObject()->GetPath()}, {"objects", objects}});
    }
    return list;
}

} // namespace

nlohmann::json BuildStateDump(const std::vector<std::string>& logLines) {
    nlohmann::json dump;
    dump["frames"] = engine::Time::GetFrameCount();
    dump["time"] = engine::Time::GetTimeAsDouble();
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    dump["scene"] = {{"name", scene.GetName()}, {"buildIndex", scene.GetBuildIndex()}};

    // Starts as an object so that an empty store gives {} and not null.
    nlohmann::json keys = nlohmann::json::object();
    for (const auto& entry : engine::PlayerPrefs::Store().Entries()) {
        using Type = engine::KeyValueStore::Entry::Type;
        // The type is written beside the value, so a stored int 1 and a stored float 1 stay
        // distinguishable to a reader of the dump.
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
        // Without an event hub the player has a position only; the "activities" and "velocity"
        // members are then absent, not null.
        if (const auto* hub = player->GetComponent<framework::PlayerEventHub>()) {
            std::vector<std::string> active;
            hub->ActiveActivityNames(active);
            dump["player"]["activities"] = active;
            const engine::Vector3 v = hub->Velocity.Get();
            dump["player"]["velocity"] = {v.x, v.y, v.z};
        }
    } else {
        // The member is present even without a player, so a reader can tell "no player" by its
        // null.
        dump["player"] = nullptr;
    }
    dump["canvases"] = CanvasDump();
    dump["room"] = RoomState();
    dump["log"] = logLines;
    return dump;
}

} // namespace app
