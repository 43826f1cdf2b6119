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
    if (!controller.empty()) {
        Load();
    }
}

Animator::Parameter& Animator::Param(std::string_view name, Kind kind) {
    for (Parameter& p : m_Parameters) {
        if (p.name == name) {
            return p;
        }
    }
    m_Parameters.push_back({std::string(name), kind, 0.0f});
    return m_Parameters.back();
}

const Animator::Parameter* Animator::FindParam(std::string_view name) const {
    for (const Parameter& p : m_Parameters) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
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
    m_Current = state;
    const State& s = m_States[static_cast<size_t>(state)];
    if (s.clip.empty()) {
        return;
    }
    if (Animation* animation = GetComponent<Animation>()) {
        animation->CrossFade(s.clip, duration);
    }
}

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
    if (m_States.empty() || speed == 0.0f) {
        return;
    }
    for (const Transition& t : m_Transitions) {
        if ((t.from != -1 && t.from != m_Current) || t.to == m_Current || !Passes(t)) {
            continue;
        }
        for (const Condition& c : t.conditions) {
            if (c.mode == Condition::Mode::Trigger) {
                m_Parameters[static_cast<size_t>(c.parameter)].value = 0.0f; // consumed
            }
        }
        Enter(t.to, t.duration);
        return; // one transition per frame
    }
}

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
    const auto json = nlohmann::json::parse(text, nullptr, false, true);
    if (json.is_discarded() || !json.is_object() || !json.contains("states") ||
        !json["states"].is_array()) {
        Debug::LogFormat("{}: an animator controller needs a \"states\" list", path);
        return;
    }
    for (const auto& s : json["states"]) {
        if (s.is_object() && s.contains("name") && s["name"].is_string()) {
            m_States.push_back({s["name"].get<std::string>(), s.value("clip", std::string())});
        }
    }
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
            if (!t.is_object()) {
                continue;
            }
            Transition transition;
            const std::string from = t.value("from", std::string("Any"));
            transition.from = from == "Any" ? -1 : stateIndex(from);
            transition.to = stateIndex(t.value("to", std::string()));
            transition.duration = t.value("duration", 0.0f);
            if (transition.from == -2 || transition.to < 0) {
                Debug::LogFormat("{}: a transition names an unknown state", path);
                continue;
            }
            bool ok = true;
            for (const auto& c : t.value("conditions", nlohmann::json::array())) {
                Condition condition;
                const std::string mode = c.value("mode", std::string("if"));
                Kind kind = Kind::Bool;
                if (mode == "if") {
                    condition.mode = Condition::Mode::If;
                } else if (mode == "ifNot") {
                    condition.mode = Condition::Mode::IfNot;
                } else if (mode == "greater" || mode == "less") {
                    condition.mode =
                        mode == "greater" ? Condition::Mode::Greater : Condition::Mode::Less;
                    kind = Kind::Float;
                } else if (mode == "trigger") {
                    condition.mode = Condition::Mode::Trigger;
                    kind = Kind::Trigger;
                } else {
                    Debug::LogFormat("{}: unknown condition mode '{}'", path, mode);
                    ok = false;
                    break;
                }
                condition.threshold = c.value("threshold", 0.0f);
                Param(c.value("parameter", std::string()), kind);
                condition.parameter = static_cast<int>(m_Parameters.size()) - 1;
                // Param may have found an existing one: look it up again.
                for (size_t i = 0; i < m_Parameters.size(); ++i) {
                    if (m_Parameters[i].name == c.value("parameter", std::string())) {
                        condition.parameter = static_cast<int>(i);
                    }
                }
                transition.conditions.push_back(condition);
            }
            if (ok) {
                m_Transitions.push_back(std::move(transition));
            }
        }
    }
    const int start =
        stateIndex(json.value("default", m_States.empty() ? std::string() : m_States[0].name));
    if (start >= 0) {
        Enter(start, 0.0f);
    }
}

void RegisterAnimationTypes() {
    RegisterComponent<Animation>();
    RegisterComponent<Animator>();
}

} // namespace engine
