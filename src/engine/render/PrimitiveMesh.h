#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine {

// One vertex as the GPU takes it: position, normal, texture coordinates.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // three per triangle, counter-clockwise from outside
};

// How the outside of a built-in shape winds once drawn through Matrix4x4's
// view and perspective: counter-clockwise in GL's window coordinates. The renderer
// culls back faces with it (a mirrored instance winds the other way).
inline constexpr bool kShapesWindClockwise = false;

// The unit shapes of MeshShape (see MeshRenderer.h).
MeshData BuildBoxMesh();
MeshData BuildSphereMesh(int segments, int rings);
MeshData BuildCapsuleMesh(int segments, int ringsPerCap);
// Flat-shaded triangles of a renderer's own mesh; false (out untouched)
// when the indices do not make triangles inside the vertices.
bool BuildTriangleMesh(const std::vector<Vector3>& positions, const std::vector<int>& indices,
                       MeshData& out);

} // namespace engine
