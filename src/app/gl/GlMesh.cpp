/*
 * Keeps a mesh in GPU buffers and draws many copies of it from a shared instance buffer. Upload
 * records the per-vertex layout in the vertex array once; BindInstances then aims the per-instance
 * attributes at a range, and DrawInstanced draws it. That order matters, because DrawInstanced
 * relies on the vertex array BindInstances left bound.
 */
#include "app/gl/GlMesh.h"

#include "engine/render/DrawList.h"

#include <cstdint>
#include <utility>

namespace app {

namespace {
const void* Offset(size_t bytes) {
    // With a buffer bound, GL reads the pointer argument as a byte offset into it.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
}
} // namespace

GlMesh::~GlMesh() {
    Release();
}

// The members start at zero, so the Release inside the assignment finds nothing to delete.
GlMesh::GlMesh(GlMesh&& other) noexcept {
    *this = std::move(other);
}

GlMesh& GlMesh::operator=(GlMesh&& other) noexcept {
    if (this != &other) {
        Release();
        // Zeroing the source leaves one owner, so its destructor does not delete these names.
        m_Vao = std::exchange(other.m_Vao, 0);
        m_Vertices = std::exchange(other.m_Vertices, 0);
        m_Indices = std::exchange(other.m_Indices, 0);
        m_IndexCount = std::exchange(other.m_IndexCount, 0);
    }
    return *this;
}

void GlMesh::Release() {
    // Upload makes all three names together, so the vertex array stands for them all.
    if (m_Vao != 0) {
        glDeleteVertexArrays(1, &m_Vao);
        glDeleteBuffers(1, &m_Vertices);
        glDeleteBuffers(1, &m_Indices);
    }
    m_Vao = m_Vertices = m_Indices = 0;
    m_IndexCount = 0;
}

void GlMesh::Upload(const engine::MeshData& mesh) {
    Release();
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vertices);
    glGenBuffers(1, &m_Indices);
    // Bound before the index buffer, because the vertex array records that binding.
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(engine::MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(engine::MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          Offset(offsetof(engine::MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          Offset(offsetof(engine::MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          Offset(offsetof(engine::MeshVertex, uv)));
    // A divisor of 1 advances these once per instance, not per vertex. Their pointers are set
    // later, in BindInstances.
    for (GLuint location = 3; location <= 7; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    m_IndexCount = static_cast<GLsizei>(mesh.indices.size());
}

void GlMesh::BindInstances(GLuint instanceBuffer, unsigned firstInstance) const {
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // GL 3.3 and GLES 3.0 have no base-instance draw: move the pointers instead.
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(engine::DrawInstance);
    const GLsizei stride = sizeof(engine::DrawInstance);
    // A matrix attribute takes one location per column: column 2 goes to location 5, 32 bytes into
    // the model.
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(
            3 + column, 4, GL_FLOAT, GL_FALSE, stride,
            Offset(base + offsetof(engine::DrawInstance, model) + column * 4 * sizeof(float)));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(engine::DrawInstance, color)));
}

void GlMesh::DrawInstanced(unsigned count) const {
    // The null pointer is offset 0 in the index buffer recorded by the vertex array.
    glDrawElementsInstanced(GL_TRIANGLES, m_IndexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
}

} // namespace app
