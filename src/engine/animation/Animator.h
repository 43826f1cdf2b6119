#pragma once

#include "engine/scene/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Parameters by name (bool, float, trigger) and a small state machine read
// from content/animators/<controller>.json:
//   {"default": "Idle",
//    "states": [{"name": "Idle", "clip": "idle"}, ...],
//    "transitions": [{"from": "Idle" | "Any", "to": "Run", "duration": 0.2,
//                     "conditions": [{"parameter": "IsRunning", "mode": "if" |
//                       "ifNot" | "greater" | "less" | "trigger", "threshold": 0}]}]}
// Transitions are checked after the frame's updates; a state change
// cross-fades the state's clip on an Animation beside it. Setting a
// parameter that does not exist yet adds it (once, then no allocation).
class Animator final : public Component {
    PARKOUR_COMPONENT(Animator, Component)

public:
    std::string controller;
    float speed = 1.0f;

    static void Reflect(reflect::TypeBuilder<Animator>& type);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    const std::string& CurrentStateName() const;
    // Jumps to a state now (no conditions).
    bool Play(std::string_view state);

private:
    enum class Kind { Bool, Float, Trigger };
    struct Parameter {
        std::string name;
        Kind kind = Kind::Bool;
        float value = 0.0f;
    };
    struct Condition {
        int parameter = -1;
        enum class Mode { If, IfNot, Greater, Less, Trigger } mode = Mode::If;
        float threshold = 0.0f;
    };
    struct Transition {
        int from = -1; // -1: any state
        int to = 0;
        float duration = 0.0f;
        std::vector<Condition> conditions;
    };
    struct State {
        std::string name;
        std::string clip;
    };

    void Awake() override;
    void LateUpdate() override;
    Parameter& Param(std::string_view name, Kind kind);
    const Parameter* FindParam(std::string_view name) const;
    void Load();
    // One entry of "transitions"; false when it is malformed.
    template <typename StateIndex>
    bool LoadTransition(const nlohmann::json& t, const StateIndex& stateIndex);
    void Enter(int state, float duration);
    bool Passes(const Transition& transition) const;

    std::vector<Parameter> m_Parameters;
    std::vector<State> m_States;
    std::vector<Transition> m_Transitions;
    int m_Current = -1;
};

void RegisterAnimationTypes();

} // namespace engine
