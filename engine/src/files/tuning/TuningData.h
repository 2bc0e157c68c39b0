#pragma once

#include "core/containers/Array.h"
#include "core/object/RefPtr.h"
#include "core/text/String.h"

namespace qelResource {

class ResourceInput;

/// The kinds of resource that tuning data can name, as numbered in its payload.
enum class TuningReference : uint32_t {
    CreatureClass = 1,
    Sound,
    Effect,
    Model,
    CellGroup,
    Font,
    StringTable,
    Pixmap,
};

/// Gives null for a name that is not loaded.
using TuningReferenceLookup = RefPtr<RefCounted> (*)(const String& name);

/// The manager of each kind provides its lookup while it exists, and null when it goes. References
/// of a kind without one are dropped.
void SetTuningReferenceLookup(TuningReference kind, TuningReferenceLookup lookup);

/// A block of parameters, which its user lays its own structures over, and the resources that must
/// stay loaded for it. Pointers inside the block are `Ptr32`s.
///
/// Only the container has been checked: follow a pointer through `GetArray` or `GetText`.
class TuningData : public RefCounted {
public:
    TuningData() = default;
    /// Takes over a block of the default allocator, whose size counts as 0.
    explicit TuningData(void* block) : m_block(static_cast<uint8_t*>(block)) {}
    ~TuningData() override;
    TuningData(const TuningData&) = delete;
    TuningData& operator=(const TuningData&) = delete;

    /// Fills an empty object. Of a damaged payload it keeps what it could read whole.
    void Read(ResourceInput& input);

    /// Aligned to 16; null when it is empty.
    void* GetBlock() const { return m_block; }
    uint32_t GetBlockSize() const { return m_blockSize; }
    /// Those that were found, in the payload's order.
    const Array<RefPtr<RefCounted>>& GetReferences() const { return m_references; }

    /// The structure at the start of the block; null when the block is too small for it.
    template <class T>
    const T* GetAs() const
    {
        return m_blockSize >= sizeof(T) ? reinterpret_cast<const T*>(m_block) : nullptr;
    }

    /// Empty unless the whole array lies inside the block, and is aligned.
    template <class T>
    std::span<const T> GetArray(Ptr32<T> first, uint32_t count) const
    {
        const bool sound =
            first.GetWord() % alignof(T) == 0 && count <= GetBytesFrom(first.GetWord()) / sizeof(T);
        return sound ? std::span<const T>(first.Get(), count) : std::span<const T>();
    }

    /// Null unless the text begins and ends inside the block.
    const char* GetText(Ptr32<const char> text) const;

private:
    void ReadBlock(ResourceInput& input);
    void ReadFixups(ResourceInput& input);
    void ReadReferences(ResourceInput& input);
    /// From an address to the end of the block; 0 for one outside it.
    uint32_t GetBytesFrom(uint32_t address) const;

    uint32_t m_blockSize = 0;
    uint8_t* m_block = nullptr;
    Array<RefPtr<RefCounted>> m_references{AllocKind::Game};
};

/// The tuning data of one actor. Null when the payload is damaged.
RefPtr<TuningData> ReadPropertyBlock(ResourceInput& input);

/// A property block that takes over a block of the default allocator.
RefPtr<TuningData> WrapTuningBlock(void* block);

/// Tuning data's share in a reset of the creatures: it has no state to put back.
inline void ResetTuningData() {}

}  // namespace qelResource
