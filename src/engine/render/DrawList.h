#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

#include <cstdint>
#include <vector>

namespace engine {

class Transform;

// One drawn copy of a shape: its object-to-world matrix (column-major) and
// its material colour.
struct DrawInstance {
    float model[16];
    float color[4];
};

// A run of instances that share a shape, a texture, a winding and (for
// Mesh) a mesh: the renderer draws each visible part with one instanced call.
struct DrawBatch {
    MeshShape shape = MeshShape::Box;
    int textureId = 0;
    bool transparent = false;
    // Mirrored instances (an odd number of negative scales) wind their
    // triangles the other way round.
    bool mirrored = false;
    // Mesh batches only: the renderer whose triangles are drawn.
    const MeshRenderer* mesh = nullptr;
    uint32_t meshId = 0;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    uint32_t firstChunk = 0;
    uint32_t chunkCount = 0;
};

// World-space box around some instances.
struct DrawBounds {
    Vector3 min;
    Vector3 max;
};

// Instances [firstInstance, firstInstance + instanceCount) of a batch that
// may be in view.
struct DrawRange {
    uint32_t batch = 0;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

// The frame's draw calls as a pure CPU step: instances grouped into batches,
// opaque ones first, then see-through ones. The batches persist from frame
// to frame: Build re-sorts only when the set of drawn renderers or a
// batch-deciding field (shape, texture, see-through, mesh, mirroring)
// changes, and otherwise rewrites just the instances whose transform or
// fields changed. Reuses its storage, so after the first frames of a level
// building allocates nothing.
class DrawList {
public:
    // Builds from every enabled renderer (MeshRenderer::Enabled()).
    void Build();
    void Build(const std::vector<MeshRenderer*>& renderers);

    // Renderers on this transform or below it are left out (the player's
    // own body seen from inside). Null draws everything. Setting it back
    // and forth between builds costs nothing; a new one sorts again.
    void SetHiddenRoot(const Transform* root) { m_HiddenRoot = root; }

    // Keeps the parts of the batches whose bounds meet the view volume of
    // viewProjection (GL clip space); call after Build.
    void Cull(const Matrix4x4& viewProjection);
    // The culled draw calls, in batch order.
    const std::vector<DrawRange>& Visible() const { return m_Visible; }

    const std::vector<DrawInstance>& Instances() const { return m_Instances; }
    const std::vector<DrawBatch>& Batches() const { return m_Batches; }
    // The bounds of the chunks of instances culling tests, by batch.
    const std::vector<DrawBounds>& ChunkBounds() const { return m_ChunkBounds; }

    // The instances rewritten since the last call, as one span (for the
    // GPU copy); false when none changed.
    bool TakeChanges(uint32_t& first, uint32_t& count);
    // How many times Build sorted everything again (tests, benchmarks).
    uint64_t SortCount() const { return m_SortCount; }

    // Instances in batches of at most this many (a capacity, not a limit).
    static constexpr uint32_t kMaxBatch = 16384;
    // Instances per culling chunk.
    static constexpr uint32_t kChunkSize = 64;

private:
    static constexpr uint32_t kNotDrawn = ~0u;

    // What a renderer was drawn with, to see what changed since.
    struct Entry {
        MeshRenderer* renderer = nullptr;
        const Transform* transform = nullptr;
        uint32_t slot = 0;
        uint32_t generation = 0;
        uint64_t worldVersion = 0;
        Vector3 center;
        Vector3 size;
        Color color;
        int textureId = 0;
        uint32_t meshId = 0;
        MeshShape shape = MeshShape::Box;
        bool live = false;
        bool hidden = false;
        bool mirrored = false;
        DrawBounds local;
        uint32_t instance = kNotDrawn;
    };
    struct Chunk {
        uint32_t first;
        uint32_t count;
    };
    struct SortItem {
        uint64_t batch;
        uint32_t cell;
        uint32_t entry;
    };

    bool SameRenderers(const std::vector<MeshRenderer*>& renderers) const;
    // False when a change needs a new sort.
    bool Refresh();
    void Sort(const std::vector<MeshRenderer*>& renderers);
    static uint64_t BatchKey(const Entry& entry);
    void Capture(Entry& entry, MeshRenderer& renderer) const;
    // Fills the instance from the entry and sets its mirroring.
    static void ComputeInstance(Entry& entry, DrawInstance& instance);
    void MarkChanged(uint32_t index);
    void UpdateChunkBounds();

    const Transform* m_HiddenRoot = nullptr;
    const Transform* m_BuiltHiddenRoot = nullptr; // the one the batches were sorted with
    std::vector<Entry> m_Entries;
    std::vector<SortItem> m_Sort;
    std::vector<DrawInstance> m_Scratch; // by entry, while sorting
    uint64_t m_BatchKeyOfLast = 0;
    std::vector<DrawInstance> m_Instances;
    std::vector<DrawBounds> m_InstanceBounds;
    std::vector<uint32_t> m_InstanceChunk;
    std::vector<DrawBatch> m_Batches;
    std::vector<DrawBounds> m_ChunkBounds;
    std::vector<Chunk> m_Chunks;
    std::vector<uint8_t> m_ChunkDirty;
    std::vector<uint32_t> m_DirtyChunks;
    std::vector<DrawRange> m_Visible;
    uint32_t m_ChangedFirst = 0;
    uint32_t m_ChangedEnd = 0;
    uint64_t m_SortCount = 0;
};

// Where the frame is seen from and how it is lit, from the scene's camera,
// light and render settings.
struct FrameView {
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 cameraPosition;
    Vector3 lightDirection{0.3f, -0.8f, 0.5f}; // travel direction, unit
    Color lightColor{1, 1, 1, 1};
    bool solidBackground = false;
    Color background;
    EnvironmentLook look;
};

// The pose and lens a frame is drawn with.
struct ViewPose {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;
    float nearClip = 0.1f;
    float farClip = 500.0f;
};

// Fills a frame view for a window of the given aspect (width / height) from
// the scene's light, render settings and camera background.
FrameView BuildFrameView(const ViewPose& pose, float aspect);

} // namespace engine
