/*
 * Turns a triangle list into a Bullet triangle shape and keeps one face normal per triangle beside
 * it. ShapeNeedsRebuild compares the lists and scale with what the last build recorded; when they
 * differ, the physics world calls BuildShape, which records the new state, checks the indices,
 * bakes scaled copies and builds the shape over them. GetFaceNormal reads the normals of that last
 * build, so its indices match the triangles Bullet currently reports.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

namespace engine {

MeshCollider::~MeshCollider() = default;

// The revision makes a replacement with equal list sizes count as a change, which comparing sizes
// would miss.
void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newIndices) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    ++m_Revision;
}

Vector3 MeshCollider::GetFaceNormal(int triangleIndex) const {
    if (triangleIndex < 0 || triangleIndex >= GetTriangleCount()) {
        return {};
    }
    // Rotation is enough here because the scale already went into the normals.
    return GetTransform()->GetRotation() * m_FaceNormals[static_cast<size_t>(triangleIndex)];
}

bool MeshCollider::ShapeNeedsRebuild(const Vector3& worldScale) const {
    // Content sets the lists directly, so their sizes stand in for a revision.
    return m_Revision != m_BuiltRevision || vertices.size() != m_BuiltVertexCount ||
           indices.size() != m_BuiltIndexCount || worldScale != m_BuiltForScale;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& worldScale) {
    // Must be read before the built values below are overwritten. A rebuild caused only by a new
    // scale stays silent.
    const bool firstReport = m_BuiltRevision != m_Revision || m_BuiltIndexCount != indices.size();
    m_BuiltRevision = m_Revision;
    m_BuiltVertexCount = vertices.size();
    m_BuiltIndexCount = indices.size();
    m_BuiltForScale = worldScale;
    m_FaceNormals.clear();

    bool valid = indices.size() % 3 == 0 && !indices.empty();
    for (int index : indices) {
        valid = valid && index >= 0 && static_cast<size_t>(index) < vertices.size();
    }
    if (!valid) {
        if (firstReport && !indices.empty()) {
            Debug::LogFormat("{}: mesh collider has {} indices for {} vertices; it collides with "
                             "nothing",
                             GetGameObject()->GetPath(), indices.size(), vertices.size());
        }
        m_Mesh.reset();
        return std::make_unique<btEmptyShape>();
    }

    // The scale is baked into the vertices, so face normals and hits agree.
    m_BakedVertices.clear();
    m_BakedVertices.reserve(vertices.size() * 3);
    for (const Vector3& v : vertices) {
        const Vector3 scaled = Vector3::Scale(v, worldScale);
        m_BakedVertices.insert(m_BakedVertices.end(), {scaled.x, scaled.y, scaled.z});
    }
    // Bullet keeps pointers into both baked arrays instead of copying them, so they must stay
    // unchanged while the shape lives.
    m_BakedIndices = indices;
    for (size_t i = 0; i < indices.size(); i += 3) {
        auto at = [&](size_t k) {
            const size_t base = static_cast<size_t>(indices[k]) * 3;
            return Vector3{m_BakedVertices[base], m_BakedVertices[base + 1],
                           m_BakedVertices[base + 2]};
        };
        // For a (0,0,0), b (0,0,1), c (1,0,0) the cross product is (0,1,0): the face points up.
        const Vector3 a = at(i);
        // Clockwise seen from the front in our left-handed frame.
        m_FaceNormals.push_back(Vector3::Cross(at(i + 1) - a, at(i + 2) - a).Normalized());
    }
    m_Mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(m_BakedIndices.size() / 3), m_BakedIndices.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(vertices.size()),
        m_BakedVertices.data(), static_cast<int>(3 * sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(m_Mesh.get(), true);
}

} // namespace engine
