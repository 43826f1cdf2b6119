#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

#include <cstdint>
#include <vector>

namespace engine {

class Transform;

// One drawn copy of a shape: its object-to-world matrix (column-major) and
// its material colour.
struct DrawInstance {
    float model[16];
    float color[4];
};

// A run of instances that share a shape, a texture and (for Mesh) a mesh:
// the renderer draws each batch with one instanced call.
struct DrawBatch {
    MeshShape shape = MeshShape::Box;
    int textureId = 0;
    bool transparent = false;
    // Mesh batches only: the renderer whose triangles are drawn.
    const MeshRenderer* mesh = nullptr;
    uint32_t meshId = 0;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

// The frame's draw calls as a pure CPU step: instances grouped into batches,
// opaque ones first, then see-through ones. Reuses its storage, so after the
// first frames of a level building allocates nothing.
class DrawList {
public:
    // Builds from every enabled renderer (MeshRenderer::Enabled()).
    void Build();
    void Build(const std::vector<MeshRenderer*>& renderers);

    // Renderers on this transform or below it are left out (the player's
    // own body seen from inside). Null draws everything.
    void SetHiddenRoot(const Transform* root) { m_HiddenRoot = root; }

    const std::vector<DrawInstance>& Instances() const { return m_Instances; }
    const std::vector<DrawBatch>& Batches() const { return m_Batches; }

    // Instances in batches of at most this many (a capacity, not a limit).
    static constexpr uint32_t kMaxBatch = 16384;

private:
    const Transform* m_HiddenRoot = nullptr;
    std::vector<uint64_t> m_Keys;
    std::vector<MeshRenderer*> m_Sorted;
    std::vector<DrawInstance> m_Instances;
    std::vector<DrawBatch> m_Batches;
};

// Where the frame is seen from and how it is lit, from the scene's camera,
// light and render settings.
struct FrameView {
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 cameraPosition;
    Vector3 lightDirection{0.3f, -0.8f, 0.5f}; // travel direction, unit
    Color lightColor{1, 1, 1, 1};
    bool solidBackground = false;
    Color background;
    EnvironmentLook look;
};

// The pose and lens a frame is drawn with.
struct ViewPose {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;
    float nearClip = 0.1f;
    float farClip = 500.0f;
};

// Fills a frame view for a window of the given aspect (width / height) from
// the scene's light, render settings and camera background.
FrameView BuildFrameView(const ViewPose& pose, float aspect);

} // namespace engine
