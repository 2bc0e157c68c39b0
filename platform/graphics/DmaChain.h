#pragma once

#include "platform/graphics/packets/DmaTag.h"
#include "platform/graphics/packets/Qword.h"

#include <array>
#include <optional>
#include <span>

namespace host {

/// What one tag sends.
struct DmaPacket {
    const Qword* tag;
    std::span<const Qword> data;
};

/// Follows a chain from tag to tag. It never leaves the program's own memory, and always ends.
/// Game thread only.
class DmaChain {
public:
    explicit DmaChain(uint32_t firstTag) : m_next(firstTag) {}

    /// Nothing once the chain has ended.
    std::optional<DmaPacket> Next();

    /// Whether it ended at a bad tag or address, or was cut off as endless.
    bool IsDamaged() const { return m_damaged; }

private:
    /// Far more than the memory of any frame could hold.
    static constexpr uint32_t kMaxQwords = 1 << 22;

    /// Follows `tag`, which lies at `m_next`, to the next tag or to the end; false for a damaged
    /// one.
    bool GoOn(const DmaTag& tag, DmaTagId id);
    /// Null unless the quadwords lie in the program's memory.
    const Qword* Resolve(uint32_t address, uint32_t count);
    std::nullopt_t Fail();

    uint32_t m_next;
    std::array<uint32_t, 2> m_returns{};
    uint32_t m_callDepth = 0;
    uint32_t m_qwordsSent = 0;
    bool m_ended = false;
    bool m_damaged = false;
};

}  // namespace host
