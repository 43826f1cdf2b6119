#pragma once

#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <vector>

namespace engine {

// Static triangles in the object's local frame: three indices per triangle.
// A mesh whose indices do not make whole triangles or point past the
// vertices is reported once on the debug log and collides with nothing.
class MeshCollider final : public Collider {
    PARKOUR_COMPONENT(MeshCollider, Collider)

public:
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    static void Reflect(reflect::TypeBuilder<MeshCollider>& type) {
        type.Field("vertices", &MeshCollider::vertices).Field("indices", &MeshCollider::indices);
    }

    // Replaces the triangles; the world picks them up at its next step or query.
    void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newIndices);
    // The world-space normal of a triangle's face (zero for a degenerate one).
    Vector3 GetFaceNormal(int triangleIndex) const;
    int GetTriangleCount() const { return static_cast<int>(m_FaceNormals.size()); }

    ~MeshCollider() override;

private:
    bool ShapeNeedsRebuild(const Vector3& worldScale) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& worldScale) override;

    std::vector<float> m_BakedVertices;
    std::vector<int> m_BakedIndices;
    std::vector<Vector3> m_FaceNormals;
    std::unique_ptr<btTriangleIndexVertexArray> m_Mesh;
    uint64_t m_Revision = 0;
    uint64_t m_BuiltRevision = ~uint64_t{0};
    size_t m_BuiltVertexCount = 0;
    size_t m_BuiltIndexCount = 0;
    Vector3 m_BuiltForScale;
};

} // namespace engine
