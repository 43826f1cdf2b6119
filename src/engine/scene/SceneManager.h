#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

// Progress of an asynchronous scene load: the file is read on the frame
// after the request and the scene replaces the current one a frame later
// (or once activation is allowed again).
class AsyncOperation {
public:
    float Progress() const { return m_Progress; }
    bool IsDone() const { return m_Done; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    float m_Progress = 0.0f;
    bool m_Done = false;
    bool m_Failed = false;
};

// Build list, scene loads and the scene-loaded notification. Loads happen
// between frames; the notification runs after the new scene's Awake and
// OnEnable calls and before its Start calls.
class SceneManager {
public:
    // Reads content/build.json ({"scenes": ["menu", ...]}). False (logged)
    // when missing or malformed; the build list is then empty.
    static bool LoadBuildList();
    static bool LoadBuildList(const std::string& path);
    static int SceneCountInBuild();
    // Empty when out of range.
    static std::string SceneNameAt(int buildIndex);
    // -1 when not in the build list.
    static int BuildIndexOf(std::string_view name);

    // Requests a load at the end of the current frame.
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    // A load asked for from outside the game (a room's level): only a scene
    // of the build list, never a file path. False (logged) otherwise.
    static bool LoadBuildScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Loads at once, between frames (runner start, tests). Accepts a build
    // name or a path to a scene file. False (logged) when unknown or broken.
    static bool LoadSceneNow(std::string_view nameOrFile);

    static Scene& GetActiveScene();

    using SceneLoadedCallback = std::function<void(Scene&)>;
    // Returns an id for RemoveSceneLoaded; safe to remove during a dispatch.
    static int AddSceneLoaded(SceneLoadedCallback callback);
    static void RemoveSceneLoaded(int id);

    // Resets the build list and callbacks (tests).
    static void Reset();

private:
    static bool Resolve(std::string_view nameOrFile, std::string& name, int& buildIndex,
                        std::string& path);
    static bool LoadResolved(const std::string& name, int buildIndex, const std::string& path);
    static void StartAsync(std::string name, std::shared_ptr<AsyncOperation> operation);
};

} // namespace engine
