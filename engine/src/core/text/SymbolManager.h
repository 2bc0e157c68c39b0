#pragma once

#include "core/containers/Array.h"
#include "core/object/RefCounted.h"
#include "core/text/Symbol.h"

#include <array>

namespace qelSys {

/// The one table of interned texts. It starts with the first intern, which may be a static
/// initialiser's, and stays for as long as any symbol lives.
class SymbolManager final : public RefCounted {
public:
    static constexpr uint32_t kBucketCount = 8191;
    static constexpr uint32_t kMaxEntries = 0xFFFE;

    /// Adds a holder, making the manager for the first.
    static void Create();
    /// Drops a holder. The last one is refused while symbols live: their number is then returned.
    static uint32_t Destroy();
    /// Starts the manager if need be, and holds it until the program ends.
    static SymbolManager& Get();

    static uint32_t Hash(const char* text);

    /// The text's entry, with no reference added; 0 when the table is full.
    uint16_t FindOrAdd(const char* text, bool copy);
    /// Recycles an entry that has lost its last reference.
    void FreeEntry(uint16_t index);
    /// Not counting the empty symbol.
    uint32_t CountLive() const;

private:
    /// Ends the hash chains and the free list.
    static constexpr uint16_t kEnd = 0xFFFF;
    static constexpr uint32_t kInitialCapacity = 16384;
    static constexpr uint32_t kCapacityStep = 4096;

    SymbolManager();
    ~SymbolManager() override;

    uint16_t Insert(const char* text, uint32_t bucket, bool copy);
    /// `kEnd` when the table is full.
    uint16_t TakeEntry();
    void ReserveEntries(uint32_t capacity);

    static inline SymbolManager* s_instance = nullptr;

    std::array<uint16_t, kBucketCount> m_buckets;
    Array<SymbolEntry> m_entries{AllocKind::Symbol};
    uint16_t m_freeHead = kEnd;
};

}  // namespace qelSys
