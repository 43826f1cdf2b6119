#include "engine/render/PrimitiveMesh.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

namespace {
MeshVertex MakeVertex(Vector3 p, Vector3 n, float u, float v) {
    return MeshVertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}};
}

// Rings of a sphere of radius 0.5 from the top pole (ring 0) down; the
// latitude range and a y offset per half let the capsule reuse it.
void AddLatitudeBands(MeshData& mesh, int segments, int rings, float yOffsetTop,
                      float yOffsetBottom) {
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    const float radius = 0.5f;
    for (int ring = 0; ring <= rings; ++ring) {
        const float theta = Mathf::PI * static_cast<float>(ring) / static_cast<float>(rings);
        const float y = std::cos(theta);
        const float r = std::sin(theta);
        const float offset = y >= 0.0f ? yOffsetTop : yOffsetBottom;
        for (int seg = 0; seg <= segments; ++seg) {
            const float phi =
                2.0f * Mathf::PI * static_cast<float>(seg) / static_cast<float>(segments);
            const Vector3 n{r * std::sin(phi), y, r * std::cos(phi)};
            const Vector3 p{n.x * radius, n.y * radius + offset, n.z * radius};
            mesh.vertices.push_back(MakeVertex(p, n, static_cast<float>(seg) / segments,
                                               static_cast<float>(ring) / rings));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t ring = 0; ring < static_cast<uint32_t>(rings); ++ring) {
        for (uint32_t seg = 0; seg < static_cast<uint32_t>(segments); ++seg) {
            const uint32_t a = base + ring * stride + seg;
            const uint32_t b = a + stride;
            // The same winding as the box faces (see the shape tests).
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
}
} // namespace

MeshData BuildBoxMesh() {
    MeshData mesh;
    const Vector3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes spanning the face, so that (u x v) points along n.
        const Vector3 u =
            std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3::Cross(Vector3::Up(), n);
        const Vector3 v = Vector3::Cross(n, u);
        const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            const Vector3 p = n * 0.5f + u * (0.5f * c[0]) + v * (0.5f * c[1]);
            mesh.vertices.push_back(MakeVertex(p, n, 0.5f + 0.5f * c[0], 0.5f + 0.5f * c[1]));
        }
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return mesh;
}

MeshData BuildSphereMesh(int segments, int rings) {
    MeshData mesh;
    AddLatitudeBands(mesh, segments < 3 ? 3 : segments, rings < 2 ? 2 : rings, 0.0f, 0.0f);
    return mesh;
}

MeshData BuildCapsuleMesh(int segments, int ringsPerCap) {
    MeshData mesh;
    // An even ring count puts a ring on the equator, where the two halves
    // split apart by the cylinder's length (1 of the total height 2).
    const int rings = 2 * (ringsPerCap < 1 ? 1 : ringsPerCap);
    AddLatitudeBands(mesh, segments < 3 ? 3 : segments, rings, 0.5f, -0.5f);
    return mesh;
}

bool BuildTriangleMesh(const std::vector<Vector3>& positions, const std::vector<int>& indices,
                       MeshData& out) {
    if (indices.empty() || indices.size() % 3 != 0) {
        return false;
    }
    for (int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= positions.size()) {
            return false;
        }
    }
    MeshData mesh;
    mesh.vertices.reserve(indices.size());
    mesh.indices.reserve(indices.size());
    for (size_t i = 0; i < indices.size(); i += 3) {
        const Vector3 a = positions[static_cast<size_t>(indices[i])];
        const Vector3 b = positions[static_cast<size_t>(indices[i + 1])];
        const Vector3 c = positions[static_cast<size_t>(indices[i + 2])];
        const Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
        for (const Vector3& p : {a, b, c}) {
            mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
            // Planar texture coordinates from the dominant plane of the face.
            const float u = std::fabs(n.x) > 0.5f ? p.z : p.x;
            const float v = std::fabs(n.y) > 0.5f ? p.z : p.y;
            mesh.vertices.push_back(MakeVertex(p, n, u, v));
        }
    }
    out = std::move(mesh);
    return true;
}

} // namespace engine
