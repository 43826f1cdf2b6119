/*
 * Turns a component's listed states into reflected field values and writes them back as states
 * switch on and off. Compile runs once, from Awake or the first state change, and resolves each
 * preset to fields of the component's actual type while capturing the defaults. SetState only
 * flips flags; RefreshState then rebuilds the fields from the defaults and the enabled states.
 * Because every refresh starts from the defaults, no state has to remember what it overwrote.
 */
#include "framework/hub/StatefulComponent.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "framework/hub/PresetLibrary.h"

#include <algorithm>

namespace framework {

void StatefulComponent::Reflect(engine::reflect::TypeBuilder<StatefulComponent>& type) {
    type.Field("States", &StatefulComponent::States);
}

void StatefulComponent::Awake() {
    Compile();
}

void StatefulComponent::Compile() {
    if (m_Compiled) {
        return;
    }
    // Set before the work, so a component without type info isn't tried again on each call.
    m_Compiled = true;
    const engine::reflect::TypeInfo* info = GetTypeInfo();
    if (info == nullptr) {
        return;
    }
    engine::reflect::LoadContext ctx;
    ctx.objectPath = GetGameObject()->GetPath();
    for (const StatePreset& state : States) {
        CompiledState compiled;
        compiled.name = state.name;
        const engine::reflect::Json* preset = PresetLibrary::Find(state.preset);
        if (preset != nullptr) {
            const engine::reflect::TypeInfo* presetType =
                engine::reflect::TypeRegistry::Instance().Find(
                    (*preset)["type"].get<std::string>());
            ctx.file = "presets/" + state.preset + ".json";
            // IsA also accepts a preset written for a base type of this component.
            if (presetType == nullptr || !info->IsA(*presetType)) {
                ctx.Error("preset is for " + (*preset)["type"].get<std::string>() + ", not " +
                          info->name);
            } else {
                for (const auto& [field, value] : (*preset)["fields"].items()) {
                    const engine::reflect::FieldInfo* fieldInfo = info->FindField(field);
                    if (fieldInfo == nullptr) {
                        ctx.Error("unknown field '" + field + "' of " + info->name);
                        // One unknown field is reported and dropped; the rest of the preset still
                        // applies.
                        continue;
                    }
                    compiled.fields.push_back({fieldInfo, value});
                }
            }
        }
        // A state whose preset failed is still added, with no fields, so it can be enabled and
        // queried but changes nothing.
        m_States.push_back(std::move(compiled));
    }
    // Default: the current value of every field some preset touches.
    engine::reflect::SaveContext save;
    for (const CompiledState& state : m_States) {
        for (const CompiledField& field : state.fields) {
            const bool known =
                std::any_of(m_Default.begin(), m_Default.end(),
                            [&](const CompiledField& d) { return d.field == field.field; });
            if (!known) {
                // Captured once per field, before any preset has been applied; a later capture
                // could record a state's value as the default.
                m_Default.push_back({field.field, field.field->write(this, save)});
            }
        }
    }
    // A listed "Default" state overrides the captured values.
    for (const CompiledState& state : m_States) {
        if (state.name != "Default") {
            continue;
        }
        // Each of these fields already has an entry in m_Default, because the capture above went
        // through the "Default" state as well.
        for (const CompiledField& field : state.fields) {
            for (CompiledField& d : m_Default) {
                if (d.field == field.field) {
                    d.value = field.value;
                }
            }
        }
    }
}

void StatefulComponent::SetState(std::string_view name, bool enabled) {
    Compile();
    bool changed = false;
    if (name == "Default" && enabled) {
        for (CompiledState& state : m_States) {
            state.enabled = false;
        }
        changed = true; // Default also restores fields that code changed
    } else {
        for (CompiledState& state : m_States) {
            // Setting a state to what it already is skips the refresh, so field values changed by
            // code since then are left alone.
            if (state.name == name && state.enabled != enabled) {
                state.enabled = enabled;
                changed = true;
            }
        }
    }
    if (changed) {
        RefreshState();
    }
}

bool StatefulComponent::IsStateEnabled(std::string_view name) const {
    // Reads the compiled list, so before Compile has run the answer is false for every name.
    return std::any_of(m_States.begin(), m_States.end(),
                       [&](const CompiledState& s) { return s.name == name && s.enabled; });
}

bool StatefulComponent::HasState(std::string_view name) const {
    // Reads the authored list instead, so it also works before Awake.
    return std::any_of(States.begin(), States.end(),
                       [&](const StatePreset& s) { return s.name == name; });
}

void StatefulComponent::RefreshState() {
    Compile();
    if (m_Default.empty()) {
        return;
    }
    engine::reflect::LoadContext ctx;
    // Defaults go first, then the enabled states in list order, so the last one listed wins. With
    // a default of 5, state A setting 7 and a later state B setting 3, both enabled give 3, A
    // alone gives 7 and neither gives 5.
    for (const CompiledField& field : m_Default) {
        field.field->read(this, field.value, ctx);
    }
    for (const CompiledState& state : m_States) {
        if (!state.enabled || state.name == "Default") {
            continue;
        }
        for (const CompiledField& field : state.fields) {
            field.field->read(this, field.value, ctx);
        }
    }
}

} // namespace framework
