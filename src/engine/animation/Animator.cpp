/*
 * Runs a small state machine that decides which clip an Animation plays. Awake loads the states
 * and transitions from JSON and enters the starting state. Other code sets parameters, LateUpdate
 * takes the first transition whose conditions pass, and Enter cross-fades to the new state's clip.
 * States and parameters are referred to by their index, so both lists only grow and keep their
 * order.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/GameObject.h"

#include <nlohmann/json.hpp>

namespace engine {

void Animator::Reflect(reflect::TypeBuilder<Animator>& type) {
    type.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}

void Animator::Awake() {
    // With no controller there are no states and LateUpdate returns at once, but parameters can
    // still be set and read.
    if (!controller.empty()) {
        Load();
    }
}

// A parameter that exists keeps its first kind, whatever kind is passed. The next addition may
// move the vector, so use the returned reference before calling this again.
Animator::Parameter& Animator::Param(std::string_view name, Kind kind) {
    for (Parameter& p : m_Parameters) {
        if (p.name == name) {
            return p;
        }
    }
    m_Parameters.push_back({std::string(name), kind, 0.0f});
    return m_Parameters.back();
}

// Lookup without adding: the getters turn null into false or 0.
const Animator::Parameter* Animator::FindParam(std::string_view name) const {
    for (const Parameter& p : m_Parameters) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    // All kinds share one float, so a bool is stored as 1 or 0 and GetBool is true for any value
    // other than 0.
    Param(name, Kind::Bool).value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = FindParam(name);
    return p != nullptr && p->value != 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
    Param(name, Kind::Float).value = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = FindParam(name);
    return p != nullptr ? p->value : 0.0f;
}
// Stays set until a transition that tests it is taken or ResetTrigger clears it, so it can wait
// over many frames.
void Animator::SetTrigger(std::string_view name) {
    Param(name, Kind::Trigger).value = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
    Param(name, Kind::Trigger).value = 0.0f;
}
bool Animator::HasParameter(std::string_view name) const {
    return FindParam(name) != nullptr;
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return m_Current >= 0 ? m_States[static_cast<size_t>(m_Current)].name : none;
}

// The first state of that name wins. The duration of 0 cuts straight to its clip, and naming the
// current state starts that clip again.
bool Animator::Play(std::string_view state) {
    for (size_t i = 0; i < m_States.size(); ++i) {
        if (m_States[i].name == state) {
            Enter(static_cast<int>(i), 0.0f);
            return true;
        }
    }
    return false;
}

void Animator::Enter(int state, float duration) {
    // Set before the clip is looked at, so the state changes even when it has no clip or the
    // object has no Animation. In the first case the clip already running plays on.
    m_Current = state;
    const State& s = m_States[static_cast<size_t>(state)];
    if (s.clip.empty()) {
        return;
    }
    if (Animation* animation = GetComponent<Animation>()) {
        animation->CrossFade(s.clip, duration);
    }
}

// Every condition must hold, so an empty list passes and such a transition is taken as soon as its
// from state allows. Triggers are only read here; LateUpdate clears them.
bool Animator::Passes(const Transition& transition) const {
    for (const Condition& c : transition.conditions) {
        const float v = m_Parameters[static_cast<size_t>(c.parameter)].value;
        switch (c.mode) {
        case Condition::Mode::If:
        case Condition::Mode::Trigger:
            if (v == 0.0f) {
                return false;
            }
            break;
        case Condition::Mode::IfNot:
            if (v != 0.0f) {
                return false;
            }
            break;
        case Condition::Mode::Greater:
            // Greater and Less are both strict: a value of 0.5 against a threshold of 0.5 passes
            // neither. Written as a negation, the test also fails for NaN.
            if (!(v > c.threshold)) {
                return false;
            }
            break;
        case Condition::Mode::Less:
            if (!(v < c.threshold)) {
                return false;
            }
            break;
        }
    }
    return true;
}

void Animator::LateUpdate() {
    // A speed of 0 holds the machine in its state; triggers set meanwhile are kept.
    if (m_States.empty() || speed == 0.0f) {
        return;
    }
    for (const Transition& t : m_Transitions) {
        // List order is priority. Skipping a transition to the current state matters for those
        // from any state: "Any" to "Run" on IsRunning would otherwise restart the clip every
        // frame.
        if ((t.from != -1 && t.from != m_Current) || t.to == m_Current || !Passes(t)) {
            continue;
        }
        // Cleared only once the whole transition has passed, so one that is half met does not use
        // up its trigger.
        for (const Condition& c : t.conditions) {
            if (c.mode == Condition::Mode::Trigger) {
                m_Parameters[static_cast<size_t>(c.parameter)].value = 0.0f; // consumed
            }
        }
        Enter(t.to, t.duration);
        return; // one transition per frame
    }
}

namespace {
// An optional member of a content object: false when it is there with the
// wrong type (the caller reports it), out untouched when it is absent.
bool ReadString(const nlohmann::json& j, const char* key, std::string& out) {
    const auto it = j.find(key);
    if (it == j.end()) {
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Same contract as ReadString; whole numbers count too, so a duration of 1 reads as 1.0.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out) {
    const auto it = j.find(key);
    if (it == j.end()) {
        return true;
    }
    if (!it->is_number()) {
        return false;
    }
    out = it->get<float>();
    return true;
}
} // namespace

// The order matters: states are read first because transitions store their indices, and the
// starting state is entered last.
void Animator::Load() {
    const std::string where = GetGameObject()->GetPath();
    if (!ContentPaths::IsSafeName(controller)) {
        Debug::LogFormat("{}: animator controller '{}' is not a content name", where, controller);
        return;
    }
    const std::string path = ContentPaths::Resolve("animators/" + controller + ".json");
    std::string text;
    if (!ReadTextFile(path, text)) {
        Debug::LogFormat("{}: cannot read the animator controller (for {})", path, where);
        return;
    }
    // Syntax errors come back as a discarded value instead of an exception, and comments in the
    // file are accepted.
    const auto json = nlohmann::json::parse(text, nullptr, false, true);
    if (json.is_discarded() || !json.is_object() || !json.contains("states") ||
        !json["states"].is_array()) {
        Debug::LogFormat("{}: an animator controller needs a \"states\" list", path);
        return;
    }
    // Bad entries are reported and skipped; the rest of the machine loads.
    for (const auto& s : json["states"]) {
        State state;
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
            !ReadString(s, "clip", state.clip)) {
            Debug::LogFormat("{}: a state needs a \"name\" and may name a \"clip\"", path);
            continue;
        }
        state.name = s["name"].get<std::string>();
        m_States.push_back(std::move(state));
    }
    // Gives -2 for an unknown name, because -1 already stands for any state in Transition::from.
    // Of two states with one name, the first is found.
    auto stateIndex = [this](const std::string& name) {
        for (size_t i = 0; i < m_States.size(); ++i) {
            if (m_States[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -2;
    };
    if (json.contains("transitions") && json["transitions"].is_array()) {
        for (const auto& t : json["transitions"]) {
            if (!LoadTransition(t, stateIndex)) {
                Debug::LogFormat("{}: a transition is malformed or names an unknown state", path);
            }
        }
    }
    // Without a "default" the first state starts. ReadString leaves initial alone on a wrong type,
    // so that case is logged and starts there as well.
    std::string initial = m_States.empty() ? std::string() : m_States[0].name;
    if (!ReadString(json, "default", initial)) {
        Debug::LogFormat("{}: \"default\" names a state", path);
    }
    const int start = stateIndex(initial);
    if (start >= 0) {
        // With no states neither branch runs and m_Current stays -1, which CurrentStateName
        // reports as an empty name.
        Enter(start, 0.0f);
    } else if (!m_States.empty()) {
        Debug::LogFormat("{}: no state '{}'", path, initial);
        Enter(0, 0.0f);
    }
}

template <typename StateIndex>
bool Animator::LoadTransition(const nlohmann::json& t, const StateIndex& stateIndex) {
    if (!t.is_object()) {
        return false;
    }
    std::string from = "Any";
    std::string to;
    Transition transition;
    if (!ReadString(t, "from", from) || !ReadString(t, "to", to) ||
        !ReadNumber(t, "duration", transition.duration)) {
        return false;
    }
    // A missing "from" means any state, and the word "Any" is tested before the state names.
    transition.from = from == "Any" ? -1 : stateIndex(from);
    transition.to = stateIndex(to);
    // A from of -1 is valid, so only -2 is refused there; to must be a real state, so every
    // negative index is refused.
    if (transition.from == -2 || transition.to < 0) {
        return false;
    }
    if (t.contains("conditions") && !t["conditions"].is_array()) {
        return false;
    }
    // A missing list becomes an empty array, which leaves the transition without conditions. The
    // copy that value() returns lives as long as the loop.
    for (const auto& c : t.value("conditions", nlohmann::json::array())) {
        std::string mode = "if";
        std::string parameter;
        Condition condition;
        if (!c.is_object() || !ReadString(c, "mode", mode) ||
            !ReadString(c, "parameter", parameter) ||
            !ReadNumber(c, "threshold", condition.threshold)) {
            return false;
        }
        // The kind takes effect only if Param has to add the parameter.
        Kind kind = Kind::Bool;
        if (mode == "if") {
            condition.mode = Condition::Mode::If;
        } else if (mode == "ifNot") {
            condition.mode = Condition::Mode::IfNot;
        } else if (mode == "greater" || mode == "less") {
            condition.mode = mode == "greater" ? Condition::Mode::Greater : Condition::Mode::Less;
            kind = Kind::Float;
        } else if (mode == "trigger") {
            condition.mode = Condition::Mode::Trigger;
            kind = Kind::Trigger;
        } else {
            return false;
        }
        const Parameter& p = Param(parameter, kind);
        // The index is stored, not the address, since later additions may move the vector. The
        // third parameter gets index 2.
        condition.parameter = static_cast<int>(&p - m_Parameters.data());
        transition.conditions.push_back(condition);
    }
    // Reached only when the whole entry was read, so a refused one adds no transition; parameters
    // named by its earlier conditions stay added.
    m_Transitions.push_back(std::move(transition));
    return true;
}

void RegisterAnimationTypes() {
    RegisterComponent<Animation>();
    RegisterComponent<Animator>();
}

} // namespace engine
