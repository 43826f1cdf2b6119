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
    m_Shapes[0].Upload(engine::BuildBoxMesh());
    m_Shapes[1].Upload(engine::BuildSphereMesh(24, 16));
    m_Shapes[2].Upload(engine::BuildCapsuleMesh(24, 8));
    glGenBuffers(1, &m_InstanceBuffer);
    glGenVertexArrays(1, &m_EmptyVao);
    return true;
}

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

void SceneRenderer::Render(const engine::FrameView& frame, const engine::DrawList& list, int width,
                           int height) {
    ++m_Frame;
    m_DrawCalls = 0;
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    const engine::Color& clear = frame.solidBackground ? frame.background : frame.look.horizonColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!frame.solidBackground) {
        DrawSky(frame);
    }
    DrawBatches(frame, list);

    for (auto it = m_CustomMeshes.begin(); it != m_CustomMeshes.end();) {
        it = m_Frame - it->second.lastFrame > kCustomMeshIdleFrames ? m_CustomMeshes.erase(it)
                                                                    : std::next(it);
    }
}

void SceneRenderer::DrawSky(const engine::FrameView& frame) {
    const engine::Matrix4x4 inverse = engine::Matrix4x4::Inverse(frame.projection * frame.view);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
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
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_DrawCalls;
}

void SceneRenderer::DrawBatches(const engine::FrameView& frame, const engine::DrawList& list) {
    const auto& instances = list.Instances();
    if (instances.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    const size_t bytes = instances.size() * sizeof(engine::DrawInstance);
    if (bytes > m_InstanceCapacity) {
        m_InstanceCapacity = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_InstanceCapacity), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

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
    // Shapes and content meshes are drawn from both sides: content winding
    // is not guaranteed, and a few thousand boxes cost little either way.
    glDisable(GL_CULL_FACE);
    bool blending = false;
    for (const engine::DrawBatch& batch : list.Batches()) {
        const GlMesh* mesh = MeshFor(batch);
        if (mesh == nullptr || mesh->IsEmpty()) {
            continue;
        }
        if (batch.transparent != blending) {
            blending = batch.transparent;
            if (blending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        glUniform1i(shapeLocation, static_cast<int>(batch.shape));
        glBindTexture(GL_TEXTURE_2D, m_Textures.Get(batch.textureId));
        mesh->BindInstances(m_InstanceBuffer, batch.firstInstance);
        mesh->DrawInstanced(batch.instanceCount);
        ++m_DrawCalls;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

} // namespace app
