/*
 * Keeps the list of enabled renderers that drawing starts from, checks mesh triangles and gives
 * meshes and texture names small ids. ValidateMesh runs on Awake and after SetMesh, and each mesh
 * that passes takes a new id, which shows users of the mesh that it changed. Texture ids are
 * positions in a shared table that only grows, so an id keeps its meaning.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/reflect/TypeRegistry.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <array>

namespace engine {

namespace {
// The order has to follow the enum's values, since names are looked up by index.
constexpr std::array<const char*, kMeshShapeCount> kShapeNames = {"Box", "Sphere", "Capsule",
                                                                  "Mesh"};

std::vector<MeshRenderer*>& EnabledList() {
    static std::vector<MeshRenderer*> list;
    return list;
}

std::vector<std::string>& TextureTable() {
    static std::vector<std::string> table{std::string()};
    return table;
}

uint32_t NextMeshId() {
    // Counting starts at 1, because ValidateMesh uses 0 for a mesh that isn't valid.
    static uint32_t next = 0;
    return ++next;
}
} // namespace

const char* MeshShapeName(MeshShape shape) {
    const int index = static_cast<int>(shape);
    return index >= 0 && index < kMeshShapeCount ? kShapeNames[static_cast<size_t>(index)] : "Box";
}

bool ParseMeshShape(std::string_view name, MeshShape& out) {
    for (int i = 0; i < kMeshShapeCount; ++i) {
        if (name == kShapeNames[static_cast<size_t>(i)]) {
            out = static_cast<MeshShape>(i);
            return true;
        }
    }
    return false;
}

void MeshRenderer::Reflect(reflect::TypeBuilder<MeshRenderer>& type) {
    type.Field("shape", &MeshRenderer::shape)
        .Field("material", &MeshRenderer::material)
        .Field("center", &MeshRenderer::center)
        .Field("size", &MeshRenderer::size)
        .Field("vertices", &MeshRenderer::vertices)
        .Field("indices", &MeshRenderer::indices);
}

void MeshRenderer::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newIndices) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    ValidateMesh();
}

void MeshRenderer::ValidateMesh() {
    // Cleared first, so that each early return leaves the mesh invalid. The shape has to be Mesh
    // before SetMesh is called, or the new triangles stay unchecked and undrawn.
    m_MeshValid = false;
    m_MeshId = 0;
    if (shape != MeshShape::Mesh) {
        return;
    }
    bool valid = !indices.empty() && indices.size() % 3 == 0;
    for (int index : indices) {
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        // With 4 vertices, six indices from 0 to 3 pass; an index of 4 or a seventh index fails.
        valid = valid && index >= 0 && static_cast<size_t>(index) < vertices.size();
    }
    if (!valid) {
        Debug::LogFormat("{}: MeshRenderer: the indices do not make triangles of the {} vertices",
                         GetGameObject()->GetPath(), vertices.size());
        return;
    }
    m_MeshValid = true;
    m_MeshId = NextMeshId();
}

int MeshRenderer::ResolveTextureId() {
    // The table is searched only when the name differs from the last one, so repeated calls cost
    // one string comparison.
    if (material.mainTexture != m_InternedTexture) {
        m_InternedTexture = material.mainTexture;
        m_TextureId = TextureNames::Intern(m_InternedTexture);
    }
    return m_TextureId;
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() {
    return EnabledList();
}

void MeshRenderer::Awake() {
    // Content sets the triangles field by field; check them once they are all in.
    ValidateMesh();
}

void MeshRenderer::OnEnable() {
    auto& list = EnabledList();
    m_EnabledIndex = static_cast<int>(list.size());
    list.push_back(this);
}

void MeshRenderer::OnDisable() {
    auto& list = EnabledList();
    if (m_EnabledIndex < 0) {
        return;
    }
    // The last renderer fills the gap, which avoids shifting the list but changes its order:
    // disabling B in A, B, C, D leaves A, D, C.
    MeshRenderer* last = list.back();
    list[static_cast<size_t>(m_EnabledIndex)] = last;
    last->m_EnabledIndex = m_EnabledIndex;
    list.pop_back();
    // This comes last because the renderer may itself be the last one, and the line that updates
    // the moved index would then overwrite the -1.
    m_EnabledIndex = -1;
}

int TextureNames::Intern(std::string_view name) {
    auto& table = TextureTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i] == name) {
            return static_cast<int>(i);
        }
    }
    table.emplace_back(name);
    return static_cast<int>(table.size() - 1);
}

// An id out of range gives entry 0. The reference holds only until Intern adds a name, since a
// growing vector may move its strings.
const std::string& TextureNames::Name(int id) {
    const auto& table = TextureTable();
    return id >= 0 && static_cast<size_t>(id) < table.size() ? table[static_cast<size_t>(id)]
                                                             : table[0];
}

int TextureNames::Count() {
    return static_cast<int>(TextureTable().size());
}

} // namespace engine

namespace engine::reflect {

bool FieldCodec<MeshShape>::Read(const Json& j, MeshShape& out, LoadContext&) {
    if (j.is_string()) {
        return ParseMeshShape(j.get<std::string>(), out);
    }
    if (j.is_number_integer()) {
        const int index = j.get<int>();
        // The range is checked before the cast, so a bad index leaves out as it was.
        if (index >= 0 && index < kMeshShapeCount) {
            out = static_cast<MeshShape>(index);
            return true;
        }
    }
    return false;
}

} // namespace engine::reflect
