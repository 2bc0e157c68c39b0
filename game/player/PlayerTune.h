#pragma once

#include "core/memory/Ptr32.h"
#include "files/tuning/TuningData.h"
#include "game/Namespace.h"

#include <cstring>
#include <span>

namespace game {

/// A block of movement parameters inside the hero's tune data. The behaviours name it by its
/// offset; the body's physics step reads it.
struct PlayerMotionBlock {
    uint32_t reserved[3];
    uint32_t verticalDrag;  ///< Nonzero lets the body's resistance slow its rising and falling too.
    uint32_t reserved2[3];
    float acceleration;
    float resistance;
    float brakeFactor;
};
static_assert(sizeof(PlayerMotionBlock) == 0x28);
static_assert(offsetof(PlayerMotionBlock, verticalDrag) == 0x0c);
static_assert(offsetof(PlayerMotionBlock, acceleration) == 0x1c);

/// How fast the hero turns, by its speed: the rate goes from turnRateLow at speedLow to
/// turnRateHigh at speedHigh (degrees per second).
struct PlayerAnimBlock {
    float speedLow;
    float speedHigh;
    float turnRateLow;
    float turnRateHigh;
};

/// The hero's tune data: the raw block of its creature class, read by byte offset. What lies
/// outside the block reads as zero, a block as null, so damaged tuning cannot reach past it.
class PlayerTune {
public:
    PlayerTune() = default;
    explicit PlayerTune(const TuningData* data) : m_data(data) {}

    const TuningData* GetData() const { return m_data; }
    bool IsEmpty() const { return !m_data || !m_data->GetBlock(); }

    float GetFloat(uint32_t offset) const { return Read<float>(offset); }
    int32_t GetInt(uint32_t offset) const { return Read<int32_t>(offset); }

    /// The structure at the offset; null when it does not lie wholly inside the block.
    template <class T>
    const T* Get(uint32_t offset) const
    {
        if (!Holds(offset, sizeof(T)) || offset % alignof(T) != 0) {
            return nullptr;
        }
        return reinterpret_cast<const T*>(Bytes() + offset);
    }
    const PlayerMotionBlock* GetMotionBlock(uint32_t offset) const
    {
        return Get<PlayerMotionBlock>(offset);
    }
    const PlayerAnimBlock* GetAnimBlock(uint32_t offset) const
    {
        return Get<PlayerAnimBlock>(offset);
    }

    /// A table of floats reached through a fixed-up pointer at `pointerOffset`, with its count at
    /// `countOffset`; empty unless it lies wholly inside the block.
    std::span<const float> GetFloatTable(uint32_t pointerOffset, uint32_t countOffset) const
    {
        const int32_t count = GetInt(countOffset);
        if (IsEmpty() || count <= 0) {
            return {};
        }
        return m_data->GetArray(Ptr32<float>::FromWord(Read<uint32_t>(pointerOffset)),
                                static_cast<uint32_t>(count));
    }

private:
    const uint8_t* Bytes() const { return static_cast<const uint8_t*>(m_data->GetBlock()); }
    bool Holds(uint32_t offset, uint32_t size) const
    {
        return !IsEmpty() && offset <= m_data->GetBlockSize() &&
               size <= m_data->GetBlockSize() - offset;
    }
    template <class T>
    T Read(uint32_t offset) const
    {
        T value{};
        if (Holds(offset, sizeof(T))) {
            std::memcpy(&value, Bytes() + offset, sizeof(T));
        }
        return value;
    }

    const TuningData* m_data = nullptr;
};

}  // namespace game
