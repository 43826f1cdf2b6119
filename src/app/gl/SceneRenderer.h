#pragma once

#include "app/gl/GlMesh.h"
#include "app/gl/GlShader.h"
#include "app/gl/TextureCache.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <map>
#include <string>

namespace app {

// Draws a frame's sky and draw list with GL. Needs a current GL context
// from Init to destruction; call on the thread that owns it.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False with a message when the shaders do not build.
    bool Init(std::string& error);
    // Clears the viewport of width x height pixels and draws into it.
    // Uploads only the instances the list changed since the last call.
    void Render(const engine::FrameView& frame, engine::DrawList& list, int width, int height);
    // Draw calls of the last Render (sky included).
    int LastDrawCalls() const { return m_DrawCalls; }
    // Instances sent to the GPU so far (benchmarks).
    uint64_t UploadedInstances() const { return m_UploadedInstances; }
    // Textures by id, shared with the UI's pictures.
    TextureCache& Textures() { return m_Textures; }

private:
    const GlMesh* MeshFor(const engine::DrawBatch& batch);
    void DrawSky(const engine::FrameView& frame);
    void UploadInstances(engine::DrawList& list);
    // The visible ranges of the opaque or of the see-through batches.
    void DrawBatches(const engine::FrameView& frame, const engine::DrawList& list,
                     bool transparent);

    GlShader m_Surface;
    GlShader m_Sky;
    GlMesh m_Shapes[3]; // box, sphere, capsule
    struct CustomMesh {
        GlMesh mesh;
        uint64_t lastFrame = 0;
    };
    std::map<uint32_t, CustomMesh> m_CustomMeshes; // by mesh id
    TextureCache m_Textures;
    GLuint m_InstanceBuffer = 0;
    size_t m_InstanceCapacity = 0;
    GLuint m_EmptyVao = 0;
    uint64_t m_Frame = 0;
    int m_DrawCalls = 0;
    uint64_t m_UploadedInstances = 0;
};

} // namespace app
