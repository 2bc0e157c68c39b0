#pragma once

#include "platform/graphics/packets/DmaTag.h"
#include "platform/graphics/packets/Qword.h"

#include <algorithm>
#include <array>
#include <bit>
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

    /// Nothing once the chain has ended. Inline, as walks are tight loops over many packets.
    std::optional<DmaPacket> Next();
    /// As `Next`, taking `tag` as what the tag at `tagQword`, the chain's next place, holds: a
    /// chain walked before can be taken up again from the tags that the walk read.
    std::optional<DmaPacket> Follow(const Qword* tagQword, DmaTag tag);

    /// Whether `Next` has nothing more to give.
    bool HasEnded() const { return m_ended; }
    /// Whether it ended at a bad tag or address, or was cut off as endless.
    bool IsDamaged() const { return m_damaged; }
    /// The tag that it read and could not follow, where it ended so; null where it ended
    /// otherwise, or at a tag that lies outside the program's memory.
    const Qword* GetDamagedTag() const { return m_damagedTag; }

private:
    /// Far more than the memory of any frame could hold.
    static constexpr uint32_t kMaxQwords = 1 << 22;
    static constexpr uint32_t kQwordBytes = sizeof(Qword);
    /// The id's byte also holds a priority and an interrupt request, which nothing uses.
    static constexpr uint8_t kIdBits = 0x70;

    /// The program's memory is one range of addresses, so what lies between places that were
    /// found in it is in it too, and is not asked about again.
    static inline uint32_t s_resolvedBegin = UINT32_MAX;
    static inline uint64_t s_resolvedEnd = 0;

    /// Follows `tag`, which lies at `m_next`, to the next tag or to the end; false for a damaged
    /// one.
    bool GoOn(const DmaTag& tag, DmaTagId id);
    /// Null unless the quadwords lie in the program's memory.
    const Qword* Resolve(uint32_t address, uint32_t count);
    std::nullopt_t Fail(const Qword* tagQword = nullptr);

    uint32_t m_next;
    std::array<uint32_t, 2> m_returns{};
    uint32_t m_callDepth = 0;
    uint32_t m_qwordsSent = 0;
    const Qword* m_damagedTag = nullptr;
    bool m_ended = false;
    bool m_damaged = false;
};

inline const Qword* DmaChain::Resolve(uint32_t address, uint32_t count)
{
    const uint32_t bytes = count * kQwordBytes;
    if (address % kQwordBytes != 0) {
        return nullptr;
    }
    if (address < s_resolvedBegin || address + uint64_t{bytes} > s_resolvedEnd) {
        if (!ResolveAddress(address, bytes)) {
            return nullptr;
        }
        s_resolvedBegin = std::min(s_resolvedBegin, address);
        s_resolvedEnd = std::max(s_resolvedEnd, address + uint64_t{bytes});
    }
    return reinterpret_cast<const Qword*>(uintptr_t{address});
}

inline bool DmaChain::GoOn(const DmaTag& tag, DmaTagId id)
{
    const uint32_t afterTag = m_next + kQwordBytes;
    switch (id) {
    case DmaTagId::Continue:
        m_next = afterTag + tag.count * kQwordBytes;
        return true;
    case DmaTagId::Next:
        m_next = tag.address;
        return true;
    case DmaTagId::Ref:
        m_next = afterTag;
        return true;
    case DmaTagId::Call:
        if (m_callDepth == m_returns.size()) {
            return false;
        }
        m_returns[m_callDepth++] = afterTag + tag.count * kQwordBytes;
        m_next = tag.address;
        return true;
    case DmaTagId::Return:
        if (m_callDepth) {
            m_next = m_returns[--m_callDepth];
        } else {
            m_ended = true;
        }
        return true;
    case DmaTagId::RefEnd:
    case DmaTagId::End:
        m_ended = true;
        return true;
    }
    return false;
}

inline std::optional<DmaPacket> DmaChain::Next()
{
    if (m_ended) {
        return std::nullopt;
    }
    const Qword* tagQword = Resolve(m_next, 1);
    if (!tagQword) {
        return Fail();
    }
    return Follow(tagQword, std::bit_cast<DmaTag>(tagQword->Low()));
}

inline std::optional<DmaPacket> DmaChain::Follow(const Qword* tagQword, DmaTag tag)
{
    const auto id = DmaTagId(uint8_t(tag.id) & kIdBits);

    const bool byReference = id == DmaTagId::Ref || id == DmaTagId::RefEnd;
    const uint32_t afterTag = m_next + kQwordBytes;
    const Qword* data = Resolve(byReference && tag.count ? tag.address : afterTag, tag.count);
    m_qwordsSent += 1 + tag.count;
    if (!data || m_qwordsSent > kMaxQwords || !GoOn(tag, id)) {
        return Fail(tagQword);
    }
    return DmaPacket{tagQword, {data, tag.count}};
}

inline std::nullopt_t DmaChain::Fail(const Qword* tagQword)
{
    m_damagedTag = tagQword;
    m_ended = true;
    m_damaged = true;
    return std::nullopt;
}

}  // namespace host
