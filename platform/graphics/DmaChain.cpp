/*
 * Walks a DMA chain tag by tag. Next resolves the tag at m_next, finds its data and lets GoOn move
 * on or end the chain before the packet is given out; a failure at any step ends the chain as
 * damaged. The resolved range is shared between chains without a lock.
 */
#include "platform/graphics/DmaChain.h"

#include <algorithm>

namespace host {
namespace {

constexpr uint32_t kQwordBytes = sizeof(Qword);

/// The id's byte also holds a priority and an interrupt request, which nothing uses.
constexpr uint8_t kIdBits = 0x70;

/// The program's memory is one range of addresses, so what lies between places that were found in
/// it is in it too, and is not asked about again.
uint32_t g_resolvedBegin = UINT32_MAX;
// Wider than an address, since the end may be 0x100000000. The range starts inverted, so the first
// lookup has to ask ResolveAddress.
uint64_t g_resolvedEnd = 0;

}  // namespace

[[gnu::always_inline]] inline const Qword* DmaChain::Resolve(uint32_t address, uint32_t count)
{
    const uint32_t bytes = count * kQwordBytes;
    if (address % kQwordBytes != 0) {
        return nullptr;
    }
    if (address < g_resolvedBegin || address + uint64_t{bytes} > g_resolvedEnd) {
        if (!ResolveAddress(address, bytes)) {
            return nullptr;
        }
        g_resolvedBegin = std::min(g_resolvedBegin, address);
        g_resolvedEnd = std::max(g_resolvedEnd, address + uint64_t{bytes});
    }
    return reinterpret_cast<const Qword*>(uintptr_t{address});
}

[[gnu::always_inline]] inline bool DmaChain::GoOn(const DmaTag& tag, DmaTagId id)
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
        // Two calls may be open at once; a third fails here rather than write past the array.
        if (m_callDepth == m_returns.size()) {
            return false;
        }
        // Return goes past the call's own data: a tag at 0x1000 with count 2 returns to 0x1030.
        m_returns[m_callDepth++] = afterTag + tag.count * kQwordBytes;
        m_next = tag.address;
        return true;
    case DmaTagId::Return:
        // A return with no call open is a normal end, not damage.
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

std::optional<DmaPacket> DmaChain::Next()
{
    if (m_ended) {
        return std::nullopt;
    }
    const Qword* tagQword = Resolve(m_next, 1);
    if (!tagQword) {
        return Fail();
    }
    const auto tag = std::bit_cast<DmaTag>(tagQword->Low());
    const auto id = DmaTagId(uint8_t(tag.id) & kIdBits);

    const bool byReference = id == DmaTagId::Ref || id == DmaTagId::RefEnd;
    const uint32_t afterTag = m_next + kQwordBytes;
    // A reference that sends nothing resolves the place after its tag, so its unused address
    // cannot fail the chain.
    const Qword* data = Resolve(byReference && tag.count ? tag.address : afterTag, tag.count);
    // The tag counts as well, so even a loop of empty tags reaches the limit.
    m_qwordsSent += 1 + tag.count;
    if (!data || m_qwordsSent > kMaxQwords || !GoOn(tag, id)) {
        return Fail();
    }
    return DmaPacket{tagQword, {data, tag.count}};
}

std::nullopt_t DmaChain::Fail()
{
    m_ended = true;
    m_damaged = true;
    return std::nullopt;
}

}  // namespace host
