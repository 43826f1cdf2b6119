/*
 * Checks generated meshes as plain geometry, with no renderer involved. Each shape in the table at
 * the bottom is built afresh by both parameterized tests: the first looks at bounds, normals and
 * winding in mesh space, the second projects the triangles through real camera matrices. The
 * second relies on what the first proves, that triangles wind against their outward normals,
 * because it derives its own outward direction from the index order. A separate test covers meshes
 * built from a caller's points and indices.
 */
#include "engine/render/PrimitiveMesh.h"

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using engine::MeshData;
using engine::Vector3;

// Reads either attribute of a vertex as a vector; the index must lie inside mesh.vertices.
Vector3 At(const MeshData& mesh, uint32_t index, bool normal = false) {
    const auto& v = mesh.vertices[index];
    return normal ? Vector3{v.normal[0], v.normal[1], v.normal[2]}
                  : Vector3{v.position[0], v.position[1], v.position[2]};
}

struct ShapeCase {
    std::string name;
    std::function<MeshData()> build;
    Vector3 halfExtent; // the unit shape's bounds
};

class ShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, FillsItsUnitBoundsWithConsistentOutwardTriangles) {
    const MeshData mesh = GetParam().build();
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // Starts far below zero so that a mesh with no vertices fails the bounds checks. Absolute
    // values are compared, so each axis holds the farthest reach from the origin, to either side.
    Vector3 max{-1e9f, -1e9f, -1e9f};
    for (const auto& v : mesh.vertices) {
        max = {std::fmax(max.x, std::fabs(v.position[0])),
               std::fmax(max.y, std::fabs(v.position[1])),
               std::fmax(max.z, std::fabs(v.position[2]))};
        const Vector3 n{v.normal[0], v.normal[1], v.normal[2]};
        EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
    }
    EXPECT_NEAR(max.x, GetParam().halfExtent.x, 1e-4f);
    EXPECT_NEAR(max.y, GetParam().halfExtent.y, 1e-4f);
    EXPECT_NEAR(max.z, GetParam().halfExtent.z, 1e-4f);
    // Every non-degenerate triangle winds the same way relative to its normal,
    // and normals point away from the centre.
    int degenerate = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vector3 a = At(mesh, mesh.indices[i]);
        const Vector3 b = At(mesh, mesh.indices[i + 1]);
        const Vector3 c = At(mesh, mesh.indices[i + 2]);
        // Zero-width triangles give a cross product near zero, which has no usable direction, so
        // they are counted rather than tested.
        const Vector3 face = Vector3::Cross(b - a, c - a);
        if (face.Magnitude() < 1e-7f) {
            ++degenerate; // the poles' zero-width triangles
            continue;
        }
        const Vector3 n = At(mesh, mesh.indices[i], true);
        // The cross product has to oppose the stored normal, which makes the index order run the
        // other way round from the usual right-hand rule.
        EXPECT_LT(Vector3::Dot(face, n), 0.0f) << "triangle " << i / 3;
        EXPECT_GT(Vector3::Dot(a, n), 0.0f) << "triangle " << i / 3;
    }
    // Size / 6 is half the triangle count: 36 indices make 12 triangles, of which at most 5 may be
    // degenerate. Without this limit a collapsed mesh would skip every check in the loop.
    EXPECT_LT(degenerate, static_cast<int>(mesh.indices.size() / 6));
}

// Back-face culling keeps the faces that wind as kShapesWindClockwise says
// once projected: every face turned to the camera must wind that way, from
// any side.
TEST_P(ShapeTest, FacesTurnedToTheCameraWindAsTheRendererCulls) {
    const MeshData mesh = GetParam().build();
    struct Eye {
        Vector3 position;
        engine::Quaternion rotation;
    };
    // Views from -Z, from +X, from above and from an oblique point below. The last looks along the
    // negated eye position, so straight at the origin.
    const Eye eyes[] = {{{0, 0, -4}, engine::Quaternion::Identity()},
                        {{4, 0.5f, 0}, engine::Quaternion::Euler(0, -90, 0)},
                        {{0, 4, 0}, engine::Quaternion::Euler(90, 0, 0)},
                        {{-2, -3, 2}, engine::Quaternion::LookRotation({2, 3, -2}, Vector3::Up())}};
    for (const Eye& eye : eyes) {
        const engine::Matrix4x4 viewProjection =
            engine::Matrix4x4::Perspective(60, 1, 0.1f, 100) *
            engine::Matrix4x4::ViewFromPose(eye.position, eye.rotation);
        int facing = 0;
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const Vector3 a = viewProjection.MultiplyPoint(At(mesh, mesh.indices[i]));
            const Vector3 b = viewProjection.MultiplyPoint(At(mesh, mesh.indices[i + 1]));
            const Vector3 c = viewProjection.MultiplyPoint(At(mesh, mesh.indices[i + 2]));
            // Kept in mesh space, unlike a, because the facing check compares it with the eye
            // position.
            const Vector3 pa = At(mesh, mesh.indices[i]);
            // The flat triangle's outward normal (the test above: against the winding).
            const Vector3 outward = Vector3::Cross(At(mesh, mesh.indices[i + 2]) - pa,
                                                   At(mesh, mesh.indices[i + 1]) - pa);
            // Twice the signed area on the projected plane. With y up, (0,0), (0,1), (1,0) run
            // clockwise and give 0 * 0 - 1 * 1 = -1, so negative means clockwise.
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (Vector3::Dot(outward.Normalized(), (eye.position - pa).Normalized()) < 0.05f ||
                std::fabs(area) < 1e-6f) {
                continue; // turned away, edge-on or degenerate
            }
            ++facing;
            EXPECT_EQ(area < 0.0f, engine::kShapesWindClockwise) << "triangle " << i / 3;
        }
        // Guards against a pass in which every triangle was skipped.
        EXPECT_GT(facing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    testing::Values(
        ShapeCase{"box", [] { return engine::BuildBoxMesh(); }, {0.5f, 0.5f, 0.5f}},
        ShapeCase{"sphere", [] { return engine::BuildSphereMesh(16, 12); }, {0.5f, 0.5f, 0.5f}},
        ShapeCase{"capsule", [] { return engine::BuildCapsuleMesh(16, 6); }, {0.5f, 1.0f, 0.5f}}),
    testing_support::CaseName<ShapeCase>);

// Refused are an empty list, an incomplete triangle, index 3 with only three points, and a
// negative index. The accepted triangle lies in the XY plane, so its normal runs along Z; fabs
// leaves the sign open.
TEST(TriangleMeshTest, RejectsIndicesThatDoNotMakeTriangles) {
    const std::vector<Vector3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    MeshData out;
    EXPECT_FALSE(engine::BuildTriangleMesh(v, {}, out));
    EXPECT_FALSE(engine::BuildTriangleMesh(v, {0, 1}, out));
    EXPECT_FALSE(engine::BuildTriangleMesh(v, {0, 1, 3}, out));
    EXPECT_FALSE(engine::BuildTriangleMesh(v, {0, -1, 2}, out));
    ASSERT_TRUE(engine::BuildTriangleMesh(v, {0, 1, 2}, out));
    EXPECT_EQ(out.vertices.size(), 3u);
    EXPECT_NEAR(std::fabs(out.vertices[0].normal[2]), 1.0f, 1e-6f);
}

} // namespace
