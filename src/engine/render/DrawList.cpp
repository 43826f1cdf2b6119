#include "engine/render/DrawList.h"

#include "engine/core/Assert.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {

namespace {
// Sort key: see-through last, then shape, texture and mesh; the low bits
// hold the renderer's place in m_Sorted's source list.
constexpr int kTransparentShift = 63;
constexpr int kShapeShift = 61;
constexpr int kTextureShift = 47;
constexpr int kMeshShift = 32;
constexpr uint64_t kTextureMask = (1u << 14) - 1;
constexpr uint64_t kMeshMask = (1u << 15) - 1;

uint64_t BatchBits(uint64_t key) {
    return key >> kMeshShift;
}
} // namespace

void DrawList::Build() {
    Build(MeshRenderer::Enabled());
}

void DrawList::Build(const std::vector<MeshRenderer*>& renderers) {
    m_Keys.clear();
    m_Instances.clear();
    m_Batches.clear();
    for (size_t i = 0; i < renderers.size(); ++i) {
        MeshRenderer* r = renderers[i];
        if (!r->IsActiveAndEnabled()) {
            continue;
        }
        if (r->shape == MeshShape::Mesh && !r->HasValidMesh()) {
            continue;
        }
        if (m_HiddenRoot != nullptr &&
            (r->GetTransform() == m_HiddenRoot || r->GetTransform()->IsChildOf(m_HiddenRoot))) {
            continue;
        }
        const uint64_t texture = static_cast<uint64_t>(r->ResolveTextureId());
        PARKOUR_ASSERT(texture <= kTextureMask, "too many texture names for the draw key");
        const uint64_t mesh = r->shape == MeshShape::Mesh ? (r->GetMeshId() & kMeshMask) : 0;
        const uint64_t transparent = r->material.color.a < 1.0f ? 1 : 0;
        m_Keys.push_back(transparent << kTransparentShift |
                         static_cast<uint64_t>(r->shape) << kShapeShift |
                         (texture & kTextureMask) << kTextureShift | mesh << kMeshShift |
                         static_cast<uint64_t>(i));
    }
    std::sort(m_Keys.begin(), m_Keys.end());

    uint64_t batchBits = ~uint64_t{0};
    const MeshRenderer* batchMesh = nullptr;
    for (uint64_t key : m_Keys) {
        const MeshRenderer* r = renderers[static_cast<size_t>(key & 0xffffffffu)];
        // Two meshes whose ids share the masked bits still get their own batch.
        const bool sameMesh = r->shape != MeshShape::Mesh || batchMesh == r ||
                              (batchMesh != nullptr && batchMesh->GetMeshId() == r->GetMeshId());
        if (m_Batches.empty() || BatchBits(key) != batchBits || !sameMesh ||
            m_Batches.back().instanceCount >= kMaxBatch) {
            DrawBatch batch;
            batch.shape = r->shape;
            batch.textureId = static_cast<int>((key >> kTextureShift) & kTextureMask);
            batch.transparent = (key >> kTransparentShift) != 0;
            batch.mesh = r->shape == MeshShape::Mesh ? r : nullptr;
            batch.meshId = r->shape == MeshShape::Mesh ? r->GetMeshId() : 0;
            batch.firstInstance = static_cast<uint32_t>(m_Instances.size());
            m_Batches.push_back(batch);
            batchBits = BatchBits(key);
            batchMesh = batch.mesh;
        }
        const Transform* t = r->GetTransform();
        const Matrix4x4 model =
            Matrix4x4::TRS(t->GetPosition(), t->GetRotation(), t->GetLossyScale()) *
            Matrix4x4::TRS(r->center, Quaternion::Identity(), r->size);
        DrawInstance& instance = m_Instances.emplace_back();
        std::copy(model.m, model.m + 16, instance.model);
        const Color& c = r->material.color;
        instance.color[0] = c.r;
        instance.color[1] = c.g;
        instance.color[2] = c.b;
        instance.color[3] = c.a;
        ++m_Batches.back().instanceCount;
    }
}

FrameView BuildFrameView(const ViewPose& pose, float aspect) {
    FrameView frame;
    frame.view = Matrix4x4::ViewFromPose(pose.position, pose.rotation);
    frame.projection = Matrix4x4::Perspective(pose.fieldOfView, aspect > 0.0f ? aspect : 1.0f,
                                              pose.nearClip, pose.farClip);
    frame.cameraPosition = pose.position;
    if (const DirectionalLight* light = DirectionalLight::Current()) {
        frame.lightDirection = light->GetDirection();
        const float k = light->intensity;
        frame.lightColor = {light->color.r * k, light->color.g * k, light->color.b * k, 1.0f};
    } else {
        frame.lightDirection = frame.lightDirection.Normalized();
    }
    if (const Camera* camera = Camera::Main()) {
        frame.solidBackground = camera->clearFlags == Camera::ClearFlags::SolidColor;
        frame.background = camera->backgroundColor;
    }
    frame.look = RenderSettings::Current();
    return frame;
}

} // namespace engine
