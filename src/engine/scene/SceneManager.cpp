/*
 * Keeps the list of scenes that can be loaded by index and turns load requests into scene swaps.
 * Resolve first settles the name, build index and file path. LoadSceneNow then swaps within the
 * call, while LoadScene and StartAsync hand a function to the runtime's pending load, which runs
 * LoadResolved later. LoadResolved replaces the active scene, fills it from the file, activates
 * its objects and then tells the registered callbacks. The build list and the callbacks live in
 * one static State.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/time/Sequence.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace engine {
namespace {

struct Callback {
    int id;
    SceneManager::SceneLoadedCallback function;
};

struct State {
    std::vector<std::string> build;
    std::vector<Callback> callbacks;
    int nextId = 1;
};

State& GetState() {
    static State state;
    return state;
}

void NotifyLoaded(Scene& scene) {
    // A copy: callbacks may add or remove callbacks.
    const std::vector<Callback> callbacks = GetState().callbacks;
    for (const Callback& callback : callbacks) {
        // Looked up again on each turn, because a callback that just ran may have removed a later
        // one: if 1 removes 3, the copy still holds 3 but it is skipped. One added now waits for
        // the next load.
        const auto& live = GetState().callbacks;
        const bool stillThere = std::any_of(live.begin(), live.end(),
                                            [&](const Callback& c) { return c.id == callback.id; });
        if (stillThere) {
            callback.function(scene);
        }
    }
}

} // namespace

bool SceneManager::LoadBuildList() {
    return LoadBuildList(ContentPaths::Resolve("build.json"));
}

bool SceneManager::LoadBuildList(const std::string& path) {
    State& state = GetState();
    // Cleared before reading, so a failure leaves no scenes of an earlier list behind.
    state.build.clear();
    std::string text;
    if (!ReadTextFile(path, text)) {
        Debug::LogFormat("{}: cannot read the build list", path);
        return false;
    }
    // The last two arguments turn exceptions off and let comments pass, so bad text comes back as
    // a discarded value.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false, true);
    if (json.is_discarded() || !json.is_object() || !json.contains("scenes") ||
        !json["scenes"].is_array()) {
        Debug::LogFormat("{}: the build list is an object with a \"scenes\" list of names", path);
        return false;
    }
    for (const auto& entry : json["scenes"]) {
        if (!entry.is_string() || !ContentPaths::IsSafeName(entry.get<std::string>())) {
            Debug::LogFormat("{}: scene entry {} is not a plain name; it is left empty", path,
                             entry.dump());
            // The empty slot keeps later indices in line with the file: in ["menu", 5, "arena"]
            // arena stays at index 2, and index 1 reads as no scene.
            state.build.emplace_back();
            continue;
        }
        state.build.push_back(entry.get<std::string>());
    }
    return true;
}

int SceneManager::SceneCountInBuild() {
    return static_cast<int>(GetState().build.size());
}

std::string SceneManager::SceneNameAt(int buildIndex) {
    const auto& build = GetState().build;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build.size())) {
        return {};
    }
    return build[static_cast<size_t>(buildIndex)];
}

int SceneManager::BuildIndexOf(std::string_view name) {
    const auto& build = GetState().build;
    for (size_t i = 0; i < build.size(); ++i) {
        // An empty name would otherwise match the slot of a rejected entry.
        if (!name.empty() && build[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Text ending in .json is taken as a path and its stem becomes the name, so "levels/arena.json"
// gives arena; other text must be a plain name under scenes/. A file outside the build list still
// resolves, with index -1. On false the outputs may be partly filled.
bool SceneManager::Resolve(std::string_view nameOrFile, std::string& name, int& buildIndex,
                           std::string& path) {
    std::error_code ec;
    if (nameOrFile.ends_with(".json")) {
        path = std::string(nameOrFile);
        if (!std::filesystem::is_regular_file(path, ec)) {
            Debug::LogFormat("{}: no such scene file", path);
            return false;
        }
        name = std::filesystem::path(path).stem().string();
        buildIndex = BuildIndexOf(name);
        return true;
    }
    if (!ContentPaths::IsSafeName(nameOrFile)) {
        Debug::LogFormat("scene name '{}' is not a plain name", nameOrFile);
        return false;
    }
    name = std::string(nameOrFile);
    buildIndex = BuildIndexOf(name);
    path = ContentPaths::Resolve("scenes/" + name + ".json");
    if (!std::filesystem::is_regular_file(path, ec)) {
        Debug::LogFormat("unknown scene '{}' (no {})", name, path);
        return false;
    }
    return true;
}

bool SceneManager::LoadResolved(const std::string& name, int buildIndex, const std::string& path) {
    Runtime& runtime = Runtime::Current();
    // The old scene is replaced before the file is read, so a failed load still leaves the new
    // scene active and still notifies; only the result tells.
    Scene& scene = runtime.ReplaceActiveScene(name, buildIndex);
    scene.SetPath(path);
    const bool ok = SceneLoader::LoadFileInto(path, scene);
    runtime.ActivateLoadedObjects(scene);
    NotifyLoaded(scene);
    return ok;
}

bool SceneManager::LoadSceneNow(std::string_view nameOrFile) {
    std::string name;
    std::string path;
    int buildIndex = -1;
    if (!Resolve(nameOrFile, name, buildIndex, path)) {
        return false;
    }
    return LoadResolved(name, buildIndex, path);
}

void SceneManager::LoadScene(int buildIndex) {
    const std::string name = SceneNameAt(buildIndex);
    if (name.empty()) {
        Debug::LogFormat("no scene at build index {}", buildIndex);
        return;
    }
    LoadScene(name);
}

void SceneManager::LoadScene(std::string_view nameOrFile) {
    std::string name;
    std::string path;
    int buildIndex = -1;
    // Resolved at request time, so an unknown name is logged at once and the current scene stays.
    if (!Resolve(nameOrFile, name, buildIndex, path)) {
        return;
    }
    Runtime::Current().SetPendingLoad(
        [name, buildIndex, path] { LoadResolved(name, buildIndex, path); });
}

bool SceneManager::LoadBuildScene(std::string_view name) {
    // Membership is tested before the name reaches Resolve, which would accept a .json path.
    if (BuildIndexOf(name) < 0) {
        // The name came from a peer: bounded in the log, never a path to open.
        Debug::LogFormat("refused to load scene '{}': not in the build list", name.substr(0, 64));
        return false;
    }
    LoadScene(name);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto operation = std::make_shared<AsyncOperation>();
    const std::string name = SceneNameAt(buildIndex);
    if (name.empty()) {
        Debug::LogFormat("no scene at build index {}", buildIndex);
        operation->m_Failed = true;
        return operation;
    }
    StartAsync(name, operation);
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<AsyncOperation>();
    StartAsync(std::string(name), operation);
    return operation;
}

void SceneManager::StartAsync(std::string nameOrFile, std::shared_ptr<AsyncOperation> operation) {
    std::string name;
    std::string path;
    int buildIndex = -1;
    if (!Resolve(nameOrFile, name, buildIndex, path)) {
        operation->m_Failed = true;
        return;
    }
    // Frame 1: reading (progress 0.9, as far as loading goes without
    // activation). Later frame: the swap, once activation is allowed.
    auto step = std::make_shared<std::function<void()>>();
    *step = [name, buildIndex, path, operation, step] {
        // The first pass only raises the progress and queues the step again; LoadResolved reads
        // the file in the last pass.
        if (operation->m_Progress < 0.9f) {
            operation->m_Progress = 0.9f;
            Runtime::Current().SetPendingLoad(*step);
            return;
        }
        // While activation is held back the step requeues itself, and progress stays at 0.9.
        if (!operation->allowSceneActivation) {
            Runtime::Current().SetPendingLoad(*step);
            return;
        }
        operation->m_Progress = 1.0f;
        operation->m_Done = true;
        // Emptied before the load, so that a scene requested by an Awake or a callback during it
        // is not wiped out.
        Runtime::Current().SetPendingLoad(nullptr);
        LoadResolved(name, buildIndex, path);
        *step = nullptr;
    };
    Runtime::Current().SetPendingLoad(*step);
}

Scene& SceneManager::GetActiveScene() {
    return Runtime::Current().ActiveScene();
}

int SceneManager::AddSceneLoaded(SceneLoadedCallback callback) {
    State& state = GetState();
    const int id = state.nextId++;
    state.callbacks.push_back({id, std::move(callback)});
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
    std::erase_if(GetState().callbacks, [id](const Callback& c) { return c.id == id; });
}

// nextId keeps counting, so an id from before the reset cannot remove a callback added after it.
void SceneManager::Reset() {
    GetState().build.clear();
    GetState().callbacks.clear();
}

} // namespace engine
