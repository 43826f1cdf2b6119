#pragma once

#include "app/gl/GlApi.h"
#include "engine/render/PrimitiveMesh.h"

namespace app {

// A mesh on the GPU with its vertex array. The instance attributes
// (locations 3..7) read from the instance buffer bound by BindInstances.
class GlMesh {
public:
    GlMesh() = default;
    ~GlMesh();
    GlMesh(GlMesh&& other) noexcept;
    GlMesh& operator=(GlMesh&& other) noexcept;
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Upload(const engine::MeshData& mesh);
    // Points the instance attributes at instances from firstInstance on.
    void BindInstances(GLuint instanceBuffer, unsigned firstInstance) const;
    void DrawInstanced(unsigned count) const;
    bool IsEmpty() const { return m_IndexCount == 0; }

private:
    void Release();

    GLuint m_Vao = 0;
    GLuint m_Vertices = 0;
    GLuint m_Indices = 0;
    GLsizei m_IndexCount = 0;
};

} // namespace app
