#pragma once

#include "engine/reflect/FieldCodec.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::reflect {
struct FieldInfo;
}

namespace framework {

// A named state of a component and the preset (content/presets/<preset>.json)
// that it applies: {"type": "CharacterMotor", "fields": {"MotorAcceleration": 0.3}}.
struct StatePreset {
    std::string name;
    std::string preset;
};

// Base of the framework's player components: a list of states, each with a
// preset of the component's own fields. The fields in effect are the
// "Default" values with every enabled state's preset applied over them, in
// list order. "Default" is the component's field values when the states are
// first used (or the preset of a state named "Default", when listed).
class StatefulComponent : public engine::Component {
    PARKOUR_COMPONENT(StatefulComponent, engine::Component)

public:
    std::vector<StatePreset> States;

    // Enabling "Default" turns every other state off. A state the component
    // has no preset for is ignored.
    void SetState(std::string_view name, bool enabled = true);
    bool IsStateEnabled(std::string_view name) const;
    bool HasState(std::string_view name) const;
    // Re-applies Default and the enabled states (after code changed fields).
    void RefreshState();

    static void Reflect(engine::reflect::TypeBuilder<StatefulComponent>& type);

protected:
    // Loads the presets. Subclasses that override Awake call this first.
    void Awake() override;

private:
    struct CompiledField {
        const engine::reflect::FieldInfo* field = nullptr;
        engine::reflect::Json value;
    };
    struct CompiledState {
        std::string name;
        std::vector<CompiledField> fields;
        bool enabled = false;
    };
    void Compile();

    std::vector<CompiledState> m_States;
    std::vector<CompiledField> m_Default;
    bool m_Compiled = false;
};

} // namespace framework

namespace engine::reflect {
template <> struct FieldCodec<framework::StatePreset> {
    static bool Read(const Json& j, framework::StatePreset& out, LoadContext&) {
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
            return false;
        }
        out.name = j["name"].get<std::string>();
        out.preset = j.contains("preset") && j["preset"].is_string()
                         ? j["preset"].get<std::string>()
                         : std::string();
        return true;
    }
    static Json Write(const framework::StatePreset& v, SaveContext&) {
        return Json{{"name", v.name}, {"preset", v.preset}};
    }
};
} // namespace engine::reflect
