#pragma once

#include <cstdint>

namespace qelSound {

/// What a voice plays. The driver's pool owns the record.
struct SampleRecord {
    static constexpr uint32_t kNoMemory = 0;
    static constexpr uint32_t kFreed = 0xFFFF'FFFF;
    static constexpr uint32_t kEvicted = 0xFFFF'FFFE;

    uint32_t address = kNoMemory;
    uint32_t size = 0;
    int32_t priority = 0;  ///< When memory runs short, lower ones make way for higher ones.

    bool IsDumped() const { return address == kFreed || address == kEvicted; }
    bool HasMemory() const { return address != kNoMemory && !IsDumped(); }
};

}  // namespace qelSound
