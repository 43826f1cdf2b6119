/*
 * Tracks the enabled settings components in a shared list, in the order they were enabled, and
 * answers Current() from its last entry. Enabling appends and disabling removes, so when A and
 * then B are enabled, B's look applies until B is disabled and A's returns.
 */
#include "engine/render/RenderSettings.h"

#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// The list holds plain pointers and owns nothing; OnDisable has to remove each one before its
// component dies.
std::vector<RenderSettings*>& EnabledSettings() {
    static std::vector<RenderSettings*> settings;
    return settings;
}
} // namespace

// Each property is registered under the spelling of its member, so renaming a member of
// EnvironmentLook also changes the name content must use.
void RenderSettings::Reflect(reflect::TypeBuilder<RenderSettings>& type) {
    // The look's members are the content fields, one by one.
#define PARKOUR_LOOK_FIELD(Name, Type)                                                             \
    type.Property<Type>(                                                                           \
        #Name, [](const RenderSettings& s) { return s.look.Name; },                                \
        [](RenderSettings& s, const Type& v) { s.look.Name = v; })
    PARKOUR_LOOK_FIELD(skyColor, Color);
    PARKOUR_LOOK_FIELD(horizonColor, Color);
    PARKOUR_LOOK_FIELD(groundColor, Color);
    PARKOUR_LOOK_FIELD(ambientColor, Color);
    PARKOUR_LOOK_FIELD(fog, bool);
    PARKOUR_LOOK_FIELD(fogColor, Color);
    PARKOUR_LOOK_FIELD(fogStartDistance, float);
    PARKOUR_LOOK_FIELD(fogEndDistance, float);
    PARKOUR_LOOK_FIELD(ambientOcclusion, float);
#undef PARKOUR_LOOK_FIELD
}

EnvironmentLook RenderSettings::Current() {
    const auto& settings = EnabledSettings();
    return settings.empty() ? EnvironmentLook{} : settings.back()->look;
}

void RenderSettings::OnEnable() {
    EnabledSettings().push_back(this);
}

void RenderSettings::OnDisable() {
    auto& settings = EnabledSettings();
    settings.erase(std::remove(settings.begin(), settings.end(), this), settings.end());
}

} // namespace engine
