#pragma once

#include "render/RenderMemory.h"
#include "render/RenderTypes.h"

namespace qelRender {

/// Render objects that stand still and are drawn together. It owns none of them; its owner deletes
/// the batch.
class RenderBatch {
public:
    /// Empties the batch and makes room for `capacity` entries.
    void Init(int capacity);
    /// Copies the matrix. `stamp` must outlive the entry. A full batch ignores the call.
    void Add(RenderObject* object, const Mat44& matrix, int32_t* stamp);
    /// Says that the last entry has been added; nothing here depends on it.
    void Close() {}
    /// Gives the entries' memory back.
    void Clear();

    /// See `RenderDevice::DrawBatchEntries`.
    void DrawAll(int32_t stamp);
    /// Draws the device's current shadow onto the entries drawn since the pass `oldest`, once each.
    void DrawShadowReceivers(int32_t stamp, int32_t oldest);

    uint32_t GetMemoryUsage() const;
    int GetDrawnCount() const { return m_drawnCount; }
    std::span<const RenderBatchEntry> GetEntries() const { return {m_entries.get(), m_count}; }
    const Mat44& GetMatrix(int index) const { return m_matrices[index]; }
    RenderObject* GetObject(int index) const { return m_entries[index].object; }
    /// An entry without an object is skipped.
    void SetObject(int index, RenderObject* object) { m_entries[index].object = object; }

private:
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    int m_drawnCount = 0;
    RenderBlock<RenderBatchEntry[]> m_entries;
    RenderBlock<Mat44[]> m_matrices;
};

}  // namespace qelRender
