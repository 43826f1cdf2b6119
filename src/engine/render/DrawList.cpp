/*
 * Turns the enabled mesh renderers into sorted, instanced batches and keeps them between frames.
 * Build compares each renderer with the entry captured for it, then either patches the changed
 * instances in place or sorts everything again. Batches are cut into chunks with world boxes,
 * which Cull tests against the view volume to produce the visible ranges, so it needs a Build
 * before it. Rewritten instances gather in one span that TakeChanges hands over and clears.
 * BuildFrameView is separate and collects the matrices, light and background for the same frame.
 */
#include "engine/render/DrawList.h"

#include "engine/core/Assert.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Batch key: see-through last, then shape, texture, mirroring and mesh.
constexpr int kTransparentShift = 63;
// The key packs see-through in bit 63, shape in 61 and 62, texture in 47 to 60, mirroring in 46
// and the 32-bit mesh id at the bottom. Two shape bits hold the values 0 to 3, so a fifth shape
// would need the layout changed.
constexpr int kShapeShift = 61;
constexpr int kTextureShift = 47;
constexpr int kMirroredShift = 46;
constexpr uint64_t kTextureMask = (1u << 14) - 1;

// Opaque instances of a batch are ordered by a Morton code of this grid
// (world units, x and z), so that each culling chunk covers one
// neighbourhood. See-through ones keep the renderers' order: their
// blending depends on it.
constexpr float kCellSize = 8.0f;

// Puts a zero bit above each of the low 16 bits, so that two spread values can be interleaved:
// binary 11 becomes 0101.
uint32_t SpreadBits(uint32_t v) {
    v &= 0xffff;
    v = (v | (v << 8)) & 0x00ff00ffu;
    v = (v | (v << 4)) & 0x0f0f0f0fu;
    v = (v | (v << 2)) & 0x33333333u;
    v = (v | (v << 1)) & 0x55555555u;
    return v;
}

uint32_t CellCode(const DrawInstance& instance) {
    const auto cell = [](float v) {
        // The offset makes cells on the negative side positive: x = 20 falls in cell 2 and gives
        // 32770, x = -1 gives 32767. Positions beyond about 262144 units share the edge cell,
        // which affects only the order.
        const float c = std::floor(v / kCellSize) + 32768.0f;
        return static_cast<uint32_t>(std::clamp(c, 0.0f, 65535.0f));
    };
    return SpreadBits(cell(instance.model[12])) | SpreadBits(cell(instance.model[14])) << 1;
}

bool SameVector(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool Drawable(const MeshRenderer& r) {
    return r.IsActiveAndEnabled() && (r.shape != MeshShape::Mesh || r.HasValidMesh());
}

// The unit shapes' own boxes (box and sphere 1 across, capsule 2 high).
DrawBounds LocalBounds(const MeshRenderer& r) {
    if (r.shape == MeshShape::Capsule) {
        return {{-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}};
    }
    // A mesh without vertices takes the unit box too, so the code below can read the first vertex.
    if (r.shape != MeshShape::Mesh || r.vertices.empty()) {
        return {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    }
    DrawBounds b{r.vertices[0], r.vertices[0]};
    for (const Vector3& v : r.vertices) {
        b.min = Vector3::Min(b.min, v);
        b.max = Vector3::Max(b.max, v);
    }
    return b;
}

// Moves the centre by the matrix and sums the half sizes with absolute factors, which encloses the
// turned box without visiting its eight corners. A unit box turned 45 degrees about y gets a half
// width of 0.5 * 0.707 + 0.5 * 0.707, about 0.707.
DrawBounds WorldBounds(const float* m, const DrawBounds& local) {
    const Vector3 c = (local.min + local.max) * 0.5f;
    const Vector3 e = (local.max - local.min) * 0.5f;
    float center[3];
    float extent[3];
    for (int row = 0; row < 3; ++row) {
        center[row] = m[row] * c.x + m[4 + row] * c.y + m[8 + row] * c.z + m[12 + row];
        extent[row] =
            std::fabs(m[row]) * e.x + std::fabs(m[4 + row]) * e.y + std::fabs(m[8 + row]) * e.z;
    }
    return {{center[0] - extent[0], center[1] - extent[1], center[2] - extent[2]},
            {center[0] + extent[0], center[1] + extent[1], center[2] + extent[2]}};
}

// Determinant of the upper 3x3 part; its sign tells mirroring. Scale (-1, 1, 1) gives -1, while
// (-1, -1, 1) gives 1 because two flips cancel.
float Determinant3(const float* m) {
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// p-vertex test: the box is outside when its corner furthest along the
// plane's normal is behind it.
bool Outside(const float plane[4], const DrawBounds& b) {
    // Only the sign of the result counts, so the plane need not be normalized.
    const float x = plane[0] > 0.0f ? b.max.x : b.min.x;
    const float y = plane[1] > 0.0f ? b.max.y : b.min.y;
    const float z = plane[2] > 0.0f ? b.max.z : b.min.z;
    return plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < 0.0f;
}
} // namespace

void DrawList::Build() {
    Build(MeshRenderer::Enabled());
}

void DrawList::Build(const std::vector<MeshRenderer*>& renderers) {
    // The order of these tests matters. Refresh follows the stored renderer pointers, which may
    // dangle until SameRenderers has matched them with the current list. When Refresh gives up
    // halfway, some entries are already updated, and Sort then captures them all again.
    if (m_HiddenRoot != m_BuiltHiddenRoot || !SameRenderers(renderers) || !Refresh()) {
        m_BuiltHiddenRoot = m_HiddenRoot;
        Sort(renderers);
    }
    UpdateChunkBounds();
}

bool DrawList::SameRenderers(const std::vector<MeshRenderer*>& renderers) const {
    if (renderers.size() != m_Entries.size()) {
        return false;
    }
    for (size_t i = 0; i < renderers.size(); ++i) {
        // Entries match by position, so a mere change of order in the list also leads to a new
        // sort. The stored pointer is only compared here, not followed.
        const Entry& e = m_Entries[i];
        // The slot and its generation tell a new renderer at a freed address apart.
        if (e.renderer != renderers[i] || e.slot != renderers[i]->GetInstanceID() ||
            e.generation != renderers[i]->SlotGeneration()) {
            return false;
        }
    }
    return true;
}

uint64_t DrawList::BatchKey(const Entry& e) {
    const uint64_t texture = static_cast<uint64_t>(e.textureId);
    PARKOUR_ASSERT(texture <= kTextureMask, "too many texture names for the draw key");
    const uint64_t transparent = e.color.a < 1.0f ? 1 : 0;
    // Built-in shapes use mesh id 0, so that all boxes of one texture can share a batch. An
    // opaque, unmirrored box with texture 3 has the key 3 << 47.
    const uint64_t mesh = e.shape == MeshShape::Mesh ? e.meshId : 0;
    return transparent << kTransparentShift | static_cast<uint64_t>(e.shape) << kShapeShift |
           (texture & kTextureMask) << kTextureShift |
           static_cast<uint64_t>(e.mirrored ? 1 : 0) << kMirroredShift | mesh;
}

void DrawList::Capture(Entry& e, MeshRenderer& r) const {
    // Mesh ids are never reused, so the same id means the same triangles.
    if (r.shape != MeshShape::Mesh || e.meshId != r.GetMeshId()) {
        e.local = LocalBounds(r);
    }
    e.renderer = &r;
    e.transform = r.GetTransform();
    e.slot = r.GetInstanceID();
    e.generation = r.SlotGeneration();
    e.worldVersion = e.transform->GetWorldVersion();
    e.center = r.center;
    e.size = r.size;
    e.color = r.material.color;
    e.textureId = r.ResolveTextureId();
    e.meshId = r.GetMeshId();
    e.shape = r.shape;
    e.live = Drawable(r);
    e.hidden = m_HiddenRoot != nullptr &&
               (e.transform == m_HiddenRoot || e.transform->IsChildOf(m_HiddenRoot));
}

void DrawList::ComputeInstance(Entry& e, DrawInstance& instance) {
    const Transform* t = e.transform;
    // The right-hand matrix applies first: size and center act in the object's frame, then the
    // object's own scale, rotation and position. With object scale 2, center (0, 1, 0) and size
    // (1, 3, 1), an unrotated box is 6 high and its middle lies 2 above the object.
    const Matrix4x4 model = Matrix4x4::TRS(t->GetPosition(), t->GetRotation(), t->GetLossyScale()) *
                            Matrix4x4::TRS(e.center, Quaternion::Identity(), e.size);
    std::copy(model.m, model.m + 16, instance.model);
    instance.color[0] = e.color.r;
    instance.color[1] = e.color.g;
    instance.color[2] = e.color.b;
    instance.color[3] = e.color.a;
    // BatchKey reads this flag, so the instance has to be computed before the key.
    e.mirrored = Determinant3(instance.model) < 0.0f;
}

bool DrawList::Refresh() {
    for (Entry& e : m_Entries) {
        MeshRenderer& r = *e.renderer;
        // The common case, nothing changed, reads each field once.
        if (e.transform->GetWorldVersion() == e.worldVersion && r.shape == e.shape &&
            r.ResolveTextureId() == e.textureId && r.GetMeshId() == e.meshId &&
            SameVector(r.center, e.center) && SameVector(r.size, e.size) &&
            SameColor(r.material.color, e.color) && Drawable(r) == e.live) {
            continue;
        }
        // Take the old key now, because Capture overwrites the fields it is made from.
        const uint64_t oldKey = BatchKey(e);
        const uint32_t index = e.instance;
        Capture(e, r);
        const bool drawn = e.live && !e.hidden;
        // An entry with an instance index was drawn at the last sort. Gaining or losing a place
        // would shift the instances after it, which patching in place can't do.
        if (drawn != (index != kNotDrawn)) {
            return false; // the set of drawn renderers changed
        }
        if (!drawn) {
            continue;
        }
        ComputeInstance(e, m_Instances[index]);
        // A new tint keeps the key and is patched here, but alpha going from 1 to 0.5 sets bit 63
        // and moves the instance to another batch.
        if (BatchKey(e) != oldKey) {
            return false;
        }
        // A moved instance keeps its place in the buffer even when it enters another grid cell.
        // Its chunk's box follows it and may grow wide until the next sort.
        m_InstanceBounds[index] = WorldBounds(m_Instances[index].model, e.local);
        MarkChanged(index);
    }
    return true;
}

void DrawList::Sort(const std::vector<MeshRenderer*>& renderers) {
    ++m_SortCount;
    m_Entries.resize(renderers.size());
    m_Scratch.resize(renderers.size());
    m_Sort.clear();
    for (size_t i = 0; i < renderers.size(); ++i) {
        Entry& e = m_Entries[i];
        Capture(e, *renderers[i]);
        e.instance = kNotDrawn;
        if (!e.live || e.hidden) {
            continue;
        }
        // The final position is known only after sorting, so the instance waits in a slot with its
        // entry's index.
        ComputeInstance(e, m_Scratch[i]);
        const bool transparent = e.color.a < 1.0f;
        // See-through items all get cell 0, which leaves the entry index to order them within a
        // key.
        m_Sort.push_back(
            {BatchKey(e), transparent ? 0u : CellCode(m_Scratch[i]), static_cast<uint32_t>(i)});
    }
    // std::sort is not stable; ending on the entry index gives equal keys and cells a fixed order.
    std::sort(m_Sort.begin(), m_Sort.end(), [](const SortItem& a, const SortItem& b) {
        return a.batch != b.batch ? a.batch < b.batch
                                  : (a.cell != b.cell ? a.cell < b.cell : a.entry < b.entry);
    });

    m_Instances.clear();
    m_InstanceBounds.clear();
    m_InstanceChunk.clear();
    m_Batches.clear();
    m_Chunks.clear();
    m_ChunkBounds.clear();
    m_ChunkDirty.clear();
    m_DirtyChunks.clear();
    for (const SortItem& item : m_Sort) {
        Entry& e = m_Entries[item.entry];
        // A full batch is followed by another with the same key: 20000 equal boxes become batches
        // of 16384 and 3616.
        if (m_Batches.empty() || m_BatchKeyOfLast != item.batch ||
            m_Batches.back().instanceCount >= kMaxBatch) {
            DrawBatch batch;
            batch.shape = e.shape;
            batch.textureId = e.textureId;
            batch.transparent = e.color.a < 1.0f;
            batch.mirrored = e.mirrored;
            batch.mesh = e.shape == MeshShape::Mesh ? e.renderer : nullptr;
            batch.meshId = e.shape == MeshShape::Mesh ? e.meshId : 0;
            batch.firstInstance = static_cast<uint32_t>(m_Instances.size());
            batch.firstChunk = static_cast<uint32_t>(m_Chunks.size());
            m_Batches.push_back(batch);
            m_BatchKeyOfLast = item.batch;
        }
        DrawBatch& batch = m_Batches.back();
        // The count is 0 in a new batch, so each batch opens its own chunk and no chunk spans two
        // batches. A batch of 130 gets chunks of 64, 64 and 2.
        if (batch.instanceCount % kChunkSize == 0) {
            m_Chunks.push_back({static_cast<uint32_t>(m_Instances.size()), 0});
            m_ChunkBounds.emplace_back();
            // The box added above is a placeholder. The flag and the list entry are set together
            // so that UpdateChunkBounds fills it in before culling.
            m_ChunkDirty.push_back(1);
            m_DirtyChunks.push_back(static_cast<uint32_t>(m_Chunks.size() - 1));
            ++batch.chunkCount;
        }
        e.instance = static_cast<uint32_t>(m_Instances.size());
        m_Instances.push_back(m_Scratch[item.entry]);
        m_InstanceBounds.push_back(WorldBounds(m_Scratch[item.entry].model, e.local));
        m_InstanceChunk.push_back(static_cast<uint32_t>(m_Chunks.size() - 1));
        ++m_Chunks.back().count;
        ++batch.instanceCount;
    }
    // A chunk is listed as dirty at most once and yields at most one visible range, so neither
    // list has to grow between sorts.
    m_DirtyChunks.reserve(m_Chunks.size());
    m_Visible.reserve(m_Chunks.size());
    // After a sort any instance may have moved, so the whole buffer counts as changed. With no
    // instances the span is empty.
    m_ChangedFirst = 0;
    m_ChangedEnd = static_cast<uint32_t>(m_Instances.size());
}

void DrawList::MarkChanged(uint32_t index) {
    // Equal ends mean an empty span. Otherwise it widens to cover the new index: changes at 5 and
    // 9 give [5, 10), unchanged instances between them included.
    if (m_ChangedEnd == m_ChangedFirst) {
        m_ChangedFirst = index;
        m_ChangedEnd = index + 1;
    } else {
        m_ChangedFirst = std::min(m_ChangedFirst, index);
        m_ChangedEnd = std::max(m_ChangedEnd, index + 1);
    }
    const uint32_t chunk = m_InstanceChunk[index];
    // The flag keeps a chunk from being listed twice when several of its instances change.
    if (m_ChunkDirty[chunk] == 0) {
        m_ChunkDirty[chunk] = 1;
        m_DirtyChunks.push_back(chunk);
    }
}

void DrawList::UpdateChunkBounds() {
    for (uint32_t c : m_DirtyChunks) {
        const Chunk& chunk = m_Chunks[c];
        // A chunk is never empty, since Sort adds an instance right after opening one. Starting
        // from its first box instead of the old bounds lets the chunk's box shrink as well as
        // grow.
        DrawBounds b = m_InstanceBounds[chunk.first];
        for (uint32_t i = chunk.first + 1; i < chunk.first + chunk.count; ++i) {
            b.min = Vector3::Min(b.min, m_InstanceBounds[i].min);
            b.max = Vector3::Max(b.max, m_InstanceBounds[i].max);
        }
        m_ChunkBounds[c] = b;
        m_ChunkDirty[c] = 0;
    }
    m_DirtyChunks.clear();
}

void DrawList::Cull(const Matrix4x4& viewProjection) {
    // The planes of GL's clip volume: -w <= x, y, z <= w.
    const float* m = viewProjection.m;
    float planes[6][4];
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < 4; ++k) {
            // Each plane is the matrix's w row plus or minus an axis row. For x, w + x >= 0 and w
            // - x >= 0 together say -w <= x <= w.
            const float w = m[k * 4 + 3];
            const float v = m[k * 4 + axis];
            planes[axis * 2][k] = w + v;
            planes[axis * 2 + 1][k] = w - v;
        }
    }
    m_Visible.clear();
    for (uint32_t b = 0; b < m_Batches.size(); ++b) {
        const DrawBatch& batch = m_Batches[b];
        for (uint32_t c = batch.firstChunk; c < batch.firstChunk + batch.chunkCount; ++c) {
            const DrawBounds& bounds = m_ChunkBounds[c];
            bool inside = true;
            for (const auto& plane : planes) {
                // One plane with the whole box behind it is enough to drop the chunk. A box near a
                // corner of the volume may pass all six and still be out of view, which costs
                // drawing but loses nothing.
                if (Outside(plane, bounds)) {
                    inside = false;
                    break;
                }
            }
            if (!inside) {
                continue;
            }
            const Chunk& chunk = m_Chunks[c];
            // Neighbouring visible chunks join into one draw. If full chunks 0, 1 and 3 of the
            // first batch are visible, the ranges are 128 instances from 0 and 64 from 192. The
            // batch test is needed because the next batch's instances follow on directly.
            if (!m_Visible.empty() && m_Visible.back().batch == b &&
                m_Visible.back().firstInstance + m_Visible.back().instanceCount == chunk.first) {
                m_Visible.back().instanceCount += chunk.count;
            } else {
                m_Visible.push_back({b, chunk.first, chunk.count});
            }
        }
    }
}

bool DrawList::TakeChanges(uint32_t& first, uint32_t& count) {
    if (m_ChangedEnd <= m_ChangedFirst) {
        return false;
    }
    first = m_ChangedFirst;
    count = m_ChangedEnd - m_ChangedFirst;
    // The span is handed out once, so the caller has to apply it before dropping the values.
    m_ChangedFirst = m_ChangedEnd = 0;
    return true;
}

FrameView BuildFrameView(const ViewPose& pose, float aspect) {
    FrameView frame;
    frame.view = Matrix4x4::ViewFromPose(pose.position, pose.rotation);
    // The lens comes from the pose, not from the scene's camera. An aspect of zero or less becomes
    // 1.
    frame.projection = Matrix4x4::Perspective(pose.fieldOfView, aspect > 0.0f ? aspect : 1.0f,
                                              pose.nearClip, pose.farClip);
    frame.cameraPosition = pose.position;
    if (const DirectionalLight* light = DirectionalLight::Current()) {
        frame.lightDirection = light->GetDirection();
        const float k = light->intensity;
        frame.lightColor = {light->color.r * k, light->color.g * k, light->color.b * k, 1.0f};
    } else {
        // The default direction is about 0.99 long, so it is brought to unit length here.
        frame.lightDirection = frame.lightDirection.Normalized();
    }
    if (const Camera* camera = Camera::Main()) {
        frame.solidBackground = camera->clearFlags == Camera::ClearFlags::SolidColor;
        frame.background = camera->backgroundColor;
    }
    frame.look = RenderSettings::Current();
    return frame;
}

} // namespace engine
