/*
 * Holds entries and their matrices in two arrays that Init sizes and Add fills, each entry
 * pointing at its own matrix, so that the device can draw them together.
 */
#include "render/model/RenderBatch.h"

#include "render/RenderDevice.h"
#include "render/model/RenderObject.h"

namespace qelRender {

void RenderBatch::Init(int capacity)
{
    constexpr uint32_t kAlignment = 128;

    Clear();
    m_entries = RenderAllocArray<RenderBatchEntry>(capacity, kAlignment, AllocKind::Terrain);
    m_matrices = RenderAllocArray<Mat44>(capacity, kAlignment, AllocKind::Terrain);
    // If either allocation fails the capacity is 0, and Add then ignores its calls.
    m_capacity = m_entries && m_matrices ? capacity : 0;
}

void RenderBatch::Add(RenderObject* object, const Mat44& matrix, int32_t* stamp)
{
    if (m_count < m_capacity) {
        m_matrices[m_count] = matrix;
        m_entries[m_count] = {object, &m_matrices[m_count], stamp};
        ++m_count;
    }
}

void RenderBatch::Clear()
{
    *this = {};
}

void RenderBatch::DrawAll(int32_t stamp)
{
    m_drawnCount = RenderDevice::Get().DrawBatchEntries(GetEntries(), stamp);
}

void RenderBatch::DrawShadowReceivers(int32_t stamp, int32_t oldest)
{
    for (const RenderBatchEntry& entry : GetEntries()) {
        // With a stamp of 12 and an oldest of 10, entries stamped 10 or 11 go on and become 12,
        // even if the shadow misses them. Entries that share a stamp therefore pass only once.
        if (!entry.object || *entry.stamp >= stamp || *entry.stamp < oldest) {
            continue;
        }
        *entry.stamp = stamp;
        const ModelHeader& data = entry.object->GetModel()->GetData();
        if (!RenderDevice::Get().IsBoxOutsideShadow(*entry.matrix, data.boxMin, data.boxMax)) {
            entry.object->DrawShadowReceiver(*entry.matrix);
        }
    }
}

uint32_t RenderBatch::GetMemoryUsage() const
{
    return sizeof(*this) + RenderBlockSize(m_entries.get()) + RenderBlockSize(m_matrices.get());
}

}  // namespace qelRender
