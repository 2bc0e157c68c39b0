#pragma once

#include "platform/kernel/LowMemory.h"

#include <cassert>
#include <cstdint>

namespace host {

/// An address as the DMA controller takes it.
inline uint32_t DmaAddress(const void* pointer)
{
    assert(IsLowAddress(pointer));
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

/// A tag's top byte.
enum class DmaTagId : uint8_t {
    RefEnd = 0x00,    ///< Sends the data at the address, and ends the chain.
    Continue = 0x10,  ///< Sends the data after the tag, and goes on after that.
    Next = 0x20,      ///< Sends the data after the tag, and goes on at the address.
    Ref = 0x30,       ///< Sends the data at the address, and goes on after the tag.
    Call = 0x50,      ///< As `Next`, remembering where the data ended. Calls nest two deep.
    Return = 0x60,    ///< Sends the data after the tag, and goes back to the caller, or ends.
    End = 0x70,       ///< Sends the data after the tag, and ends the chain.
};

/// The low half of a chain's tag quadword. On the VIF1 channel the high half holds two VIF codes.
struct DmaTag {
    uint16_t count = 0;  ///< Quadwords to send.
    uint8_t reserved = 0;
    DmaTagId id = DmaTagId::RefEnd;
    uint32_t address = 0;

    static DmaTag RefEnd(uint32_t count, const void* data)
    {
        return Make(DmaTagId::RefEnd, count, data);
    }
    static DmaTag Continue(uint32_t count) { return Make(DmaTagId::Continue, count, nullptr); }
    static DmaTag Next(uint32_t count, const void* next = nullptr)
    {
        return Make(DmaTagId::Next, count, next);
    }
    static DmaTag Ref(uint32_t count, const void* data) { return Make(DmaTagId::Ref, count, data); }
    static DmaTag Call(uint32_t count, const void* chain)
    {
        return Make(DmaTagId::Call, count, chain);
    }
    static DmaTag Return(uint32_t count = 0) { return Make(DmaTagId::Return, count, nullptr); }
    static DmaTag End(uint32_t count = 0) { return Make(DmaTagId::End, count, nullptr); }

    static DmaTag Make(DmaTagId id, uint32_t count, const void* address)
    {
        assert(count <= UINT16_MAX);
        return {.count = static_cast<uint16_t>(count), .id = id, .address = DmaAddress(address)};
    }
};
static_assert(sizeof(DmaTag) == 8);

}  // namespace host
