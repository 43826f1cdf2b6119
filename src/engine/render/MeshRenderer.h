#pragma once

#include "engine/math/Vector3.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// The built-in shapes, each of unit size about the origin: a 1x1x1 box, a
// sphere of diameter 1, a capsule of diameter 1 and height 2 along y; Mesh
// draws the renderer's own triangles.
enum class MeshShape : int { Box = 0, Sphere = 1, Capsule = 2, Mesh = 3 };
inline constexpr int kMeshShapeCount = 4;

const char* MeshShapeName(MeshShape shape);
bool ParseMeshShape(std::string_view name, MeshShape& out);

// Draws its object with a shape and a material. The shape is scaled by size
// and moved by center in the object's frame, so a renderer can match the
// object's collider. Every enabled renderer on an active object is drawn.
class MeshRenderer final : public Component {
    PARKOUR_COMPONENT(MeshRenderer, Component)

public:
    MeshShape shape = MeshShape::Box;
    Material material;
    Vector3 center;
    Vector3 size{1, 1, 1};
    // Mesh shape only: object-frame vertices and three indices per triangle.
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    static void Reflect(reflect::TypeBuilder<MeshRenderer>& type);

    // Replaces the triangles; a new mesh id tells the renderer to upload them.
    void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newIndices);
    // False (logged once) when the indices do not make whole triangles
    // inside the vertices; such a mesh draws nothing.
    bool HasValidMesh() const { return m_MeshValid; }
    // Changes whenever the triangles change; never 0 for a valid mesh.
    uint32_t GetMeshId() const { return m_MeshId; }

    // Texture id of material.mainTexture (0: none), re-interned when the
    // name changed since the last call. Allocates only on a change.
    int ResolveTextureId();

    // Every renderer that is enabled on an active object, in no fixed order.
    static const std::vector<MeshRenderer*>& Enabled();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ValidateMesh();

    std::string m_InternedTexture;
    int m_TextureId = 0;
    uint32_t m_MeshId = 0;
    int m_EnabledIndex = -1;
    bool m_MeshValid = false;
};

// Texture names as small ids for sorting draw batches: 0 is "no texture".
class TextureNames {
public:
    static int Intern(std::string_view name);
    static const std::string& Name(int id);
    static int Count();
};

} // namespace engine

namespace engine::reflect {

// A shape is its name ("Capsule") or its index.
template <> struct FieldCodec<MeshShape> {
    static bool Read(const Json& j, MeshShape& out, LoadContext& ctx);
    static Json Write(const MeshShape& v, SaveContext&) { return MeshShapeName(v); }
};

} // namespace engine::reflect
