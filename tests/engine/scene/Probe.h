/*
 * Provides a component that writes down its own lifecycle hooks, so that tests can compare the
 * order of calls as a list of strings. Tests register it first, then read or clear the journal
 * that its instances share.
 */
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>
#include <vector>

namespace scene_test {

// Records every lifecycle call as "label:Hook" into a shared journal.
class Probe final : public engine::Component {
    PARKOUR_COMPONENT(Probe, engine::Component)

public:
    // One journal per program, even with several test sources; it outlives each test, so entries
    // stay until someone clears them.
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    std::string label = "p";
    // Silences only the three per-frame hooks.
    bool updates = true;
    // These names are the keys that scene JSON uses.
    static void Reflect(engine::reflect::TypeBuilder<Probe>& type) {
        type.Field("label", &Probe::label).Field("updates", &Probe::updates);
    }

private:
    void Note(const char* hook) { Journal().push_back(label + ":" + hook); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (updates) {
            Note("Update");
        }
    }
    void FixedUpdate() override {
        if (updates) {
            Note("FixedUpdate");
        }
    }
    void LateUpdate() override {
        if (updates) {
            Note("LateUpdate");
        }
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

inline void RegisterProbe() {
    engine::RegisterSceneTypes();
    engine::RegisterComponent<Probe>();
}

} // namespace scene_test
