/*
 * Keeps the enabled lights in the order they were enabled, so that the newest one is current and
 * the one before it takes over when it is disabled.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/reflect/TypeRegistry.h"

#include "engine/scene/Transform.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<DirectionalLight*>& EnabledLights() {
    static std::vector<DirectionalLight*> lights;
    return lights;
}
} // namespace

void DirectionalLight::Reflect(reflect::TypeBuilder<DirectionalLight>& type) {
    type.Field("color", &DirectionalLight::color).Field("intensity", &DirectionalLight::intensity);
}

DirectionalLight* DirectionalLight::Current() {
    auto& lights = EnabledLights();
    return lights.empty() ? nullptr : lights.back();
}

Vector3 DirectionalLight::GetDirection() const {
    return GetTransform()->Forward().Normalized();
}

void DirectionalLight::OnEnable() {
    EnabledLights().push_back(this);
}

void DirectionalLight::OnDisable() {
    auto& lights = EnabledLights();
    // Removal keeps the order of the rest, which Current relies on: with A, B, C enabled,
    // disabling C makes B current.
    lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
}

} // namespace engine
