/*
 * Renders a frame from a draw list in a fixed order: changed instances go to one shared buffer,
 * then come opaque batches, the sky and see-through batches. DrawBatches asks MeshFor for each
 * batch's mesh, which is a built-in shape or a custom mesh uploaded on first use. A frame counter
 * stamps custom meshes as they are used, and Render drops the idle ones at its end. Init must have
 * succeeded before the first Render.
 */
#include "app/gl/SceneRenderer.h"

#include "app/gl/SceneShaders.h"
#include "engine/render/PrimitiveMesh.h"

namespace app {

namespace {
// Custom meshes not drawn for this many frames give their GPU memory back.
constexpr uint64_t kCustomMeshIdleFrames = 600;

void SetColor(GLint location, const engine::Color& c) {
    glUniform3f(location, c.r, c.g, c.b);
}
} // namespace

SceneRenderer::~SceneRenderer() {
    if (m_InstanceBuffer != 0) {
        glDeleteBuffers(1, &m_InstanceBuffer);
    }
    if (m_EmptyVao != 0) {
        glDeleteVertexArrays(1, &m_EmptyVao);
    }
}

bool SceneRenderer::Init(std::string& error) {
    if (!m_Surface.Build(kSurfaceVertexShader, kSurfaceFragmentShader, error) ||
        !m_Sky.Build(kSkyVertexShader, kSkyFragmentShader, error)) {
        return false;
    }
    // MeshFor indexes this array with the MeshShape value, so the order here must match that enum.
    m_Shapes[0].Upload(engine::BuildBoxMesh());
    m_Shapes[1].Upload(engine::BuildSphereMesh(24, 16));
    m_Shapes[2].Upload(engine::BuildCapsuleMesh(24, 8));
    glGenBuffers(1, &m_InstanceBuffer);
    // The sky has no vertex data, but a core profile still needs a vertex array bound to draw.
    glGenVertexArrays(1, &m_EmptyVao);
    return true;
}

// Returns null when the batch has no mesh or its triangles cannot be built. Nothing is cached
// then, so the next frame that shows the batch tries again. A cached mesh is found by id alone and
// is not rebuilt while it stays in the map.
const GlMesh* SceneRenderer::MeshFor(const engine::DrawBatch& batch) {
    if (batch.shape != engine::MeshShape::Mesh) {
        return &m_Shapes[static_cast<int>(batch.shape)];
    }
    auto it = m_CustomMeshes.find(batch.meshId);
    if (it == m_CustomMeshes.end()) {
        engine::MeshData data;
        if (batch.mesh == nullptr ||
            !engine::BuildTriangleMesh(batch.mesh->vertices, batch.mesh->indices, data)) {
            return nullptr;
        }
        it = m_CustomMeshes.emplace(batch.meshId, CustomMesh{}).first;
        it->second.mesh.Upload(data);
    }
    it->second.lastFrame = m_Frame;
    return &it->second.mesh;
}

void SceneRenderer::Render(const engine::FrameView& frame, engine::DrawList& list, int width,
                           int height) {
    ++m_Frame;
    m_DrawCalls = 0;
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask, so a mask left off would keep the old depth values.
    glDepthMask(GL_TRUE);
    const engine::Color& clear = frame.solidBackground ? frame.background : frame.look.horizonColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Both DrawBatches passes read the instance buffer, so it has to be current first.
    UploadInstances(list);
    // Opaque shapes first, then the sky only where they left the depth
    // buffer empty, then the see-through ones over both.
    DrawBatches(frame, list, false);
    if (!frame.solidBackground) {
        DrawSky(frame);
    }
    DrawBatches(frame, list, true);
    // Puts back plain state, so what is drawn next, such as the UI, does not inherit blending,
    // culling or the depth mask.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindVertexArray(0);

    for (auto it = m_CustomMeshes.begin(); it != m_CustomMeshes.end();) {
        // A mesh last drawn in frame 100 stays through frame 700 and goes in 701. Erasing the
        // entry runs GlMesh's destructor, which frees its buffers.
        it = m_Frame - it->second.lastFrame > kCustomMeshIdleFrames ? m_CustomMeshes.erase(it)
                                                                    : std::next(it);
    }
}

void SceneRenderer::UploadInstances(engine::DrawList& list) {
    const auto& instances = list.Instances();
    uint32_t first = 0;
    uint32_t count = 0;
    // Asked before the empty check, so the list's changes are taken even in a frame without
    // instances.
    const bool changed = list.TakeChanges(first, count);
    if (instances.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    constexpr size_t kStride = sizeof(engine::DrawInstance);
    const size_t bytes = instances.size() * kStride;
    if (bytes > m_InstanceCapacity) {
        // A new buffer holds nothing yet: all of it goes up.
        m_InstanceCapacity = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_InstanceCapacity), nullptr,
                     GL_DYNAMIC_DRAW);
        // Replaces the range from TakeChanges, which may cover only part of the list or nothing.
        first = 0;
        count = static_cast<uint32_t>(instances.size());
    } else if (!changed) {
        return;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * kStride),
                    static_cast<GLsizeiptr>(count * kStride), instances.data() + first);
    m_UploadedInstances += count;
}

void SceneRenderer::DrawSky(const engine::FrameView& frame) {
    // The sky shader uses the inverse to turn screen corners back into world directions.
    const engine::Matrix4x4 inverse = engine::Matrix4x4::Inverse(frame.projection * frame.view);
    // The sky lies on the far plane: it fills what the depth buffer kept clear.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth is exactly the cleared value of 1, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    m_Sky.Use();
    glUniformMatrix4fv(m_Sky.Uniform("uInverseViewProjection"), 1, GL_FALSE, inverse.m);
    glUniform3f(m_Sky.Uniform("uCamera"), frame.cameraPosition.x, frame.cameraPosition.y,
                frame.cameraPosition.z);
    SetColor(m_Sky.Uniform("uSkyColor"), frame.look.skyColor);
    SetColor(m_Sky.Uniform("uHorizonColor"), frame.look.horizonColor);
    SetColor(m_Sky.Uniform("uGroundColor"), frame.look.groundColor);
    glUniform3f(m_Sky.Uniform("uLightDirection"), frame.lightDirection.x, frame.lightDirection.y,
                frame.lightDirection.z);
    SetColor(m_Sky.Uniform("uLightColor"), frame.lightColor);
    glBindVertexArray(m_EmptyVao);
    // One triangle covers the screen; the vertex shader makes its corners from gl_VertexID.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_DrawCalls;
}

void SceneRenderer::DrawBatches(const engine::FrameView& frame, const engine::DrawList& list,
                                bool transparent) {
    const auto& batches = list.Batches();
    const auto& visible = list.Visible();
    auto range = visible.begin();
    // Finds the first range of the wanted kind, so a pass with nothing to draw returns before any
    // GL state is touched.
    while (range != visible.end() && batches[range->batch].transparent != transparent) {
        ++range;
    }
    if (range == visible.end()) {
        return;
    }
    const engine::Matrix4x4 viewProjection = frame.projection * frame.view;
    const engine::EnvironmentLook& look = frame.look;
    m_Surface.Use();
    glUniformMatrix4fv(m_Surface.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glUniform3f(m_Surface.Uniform("uCamera"), frame.cameraPosition.x, frame.cameraPosition.y,
                frame.cameraPosition.z);
    glUniform3f(m_Surface.Uniform("uLightDirection"), frame.lightDirection.x,
                frame.lightDirection.y, frame.lightDirection.z);
    SetColor(m_Surface.Uniform("uLightColor"), frame.lightColor);
    SetColor(m_Surface.Uniform("uAmbientSky"), look.ambientColor);
    // Light from below is dimmer and warmer: an ambient of (1, 1, 1) gives (0.55, 0.5, 0.45).
    const engine::Color groundAmbient{look.ambientColor.r * 0.55f, look.ambientColor.g * 0.5f,
                                      look.ambientColor.b * 0.45f, 1.0f};
    SetColor(m_Surface.Uniform("uAmbientGround"), groundAmbient);
    glUniform1f(m_Surface.Uniform("uOcclusion"), look.ambientOcclusion);
    SetColor(m_Surface.Uniform("uFogColor"), look.fogColor);
    glUniform3f(m_Surface.Uniform("uFog"), look.fogStartDistance, look.fogEndDistance,
                look.fog ? 1.0f : 0.0f);
    glUniform1i(m_Surface.Uniform("uTexture"), 0);
    const GLint shapeLocation = m_Surface.Uniform("uShape");
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through surfaces are still tested against opaque depth but write none, so they do
        // not block one another.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    // Matches no batch index, so the first range drawn sets up its mesh, culling and texture.
    uint32_t current = ~0u;
    const GlMesh* mesh = nullptr;
    for (; range != visible.end(); ++range) {
        const engine::DrawBatch& batch = batches[range->batch];
        if (batch.transparent != transparent) {
            continue;
        }
        if (range->batch != current) {
            // Set before the mesh check: later ranges of a batch without a mesh skip the setup and
            // stop at the second check.
            current = range->batch;
            mesh = MeshFor(batch);
            if (mesh == nullptr || mesh->IsEmpty()) {
                continue;
            }
            // The built-in shapes are closed: their inside never shows
            // through an opaque surface. Content meshes may be open, and
            // a see-through shape shows its far side.
            if (batch.shape != engine::MeshShape::Mesh && !batch.transparent) {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                // Mirroring reverses the winding. If the shapes wind clockwise, a plain batch has
                // GL_CW fronts and a mirrored one GL_CCW.
                glFrontFace(batch.mirrored == engine::kShapesWindClockwise ? GL_CCW : GL_CW);
            } else {
                glDisable(GL_CULL_FACE);
            }
            glUniform1i(shapeLocation, static_cast<int>(batch.shape));
            glBindTexture(GL_TEXTURE_2D, m_Textures.Get(batch.textureId));
        }
        if (mesh == nullptr || mesh->IsEmpty()) {
            continue;
        }
        // Needed for each range, even within one batch, because firstInstance moves the attribute
        // pointers.
        mesh->BindInstances(m_InstanceBuffer, range->firstInstance);
        mesh->DrawInstanced(range->instanceCount);
        ++m_DrawCalls;
    }
}

} // namespace app
