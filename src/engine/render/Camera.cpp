/*
 * Keeps one shared list of enabled cameras and picks from it the camera with the greatest depth.
 * The list holds plain pointers, so a camera has to leave it through OnDisable before it is
 * destroyed.
 */
#include "engine/render/Camera.h"

#include "engine/reflect/TypeRegistry.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

void Camera::Reflect(reflect::TypeBuilder<Camera>& type) {
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* camera : EnabledCameras()) {
        // The strict comparison leaves a tie with the earlier entry: depths 0, 2, 2 pick the
        // second camera.
        if (best == nullptr || camera->depth > best->depth) {
            best = camera;
        }
    }
    return best;
}

void Camera::OnEnable() {
    EnabledCameras().push_back(this);
}

void Camera::OnDisable() {
    auto& cameras = EnabledCameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

} // namespace engine
