#include "platform/graphics/DmaChain.h"

namespace host {
namespace {

constexpr uint32_t kQwordBytes = sizeof(Qword);

/// The id's byte also holds a priority and an interrupt request, which nothing uses.
constexpr uint8_t kIdBits = 0x70;

const Qword* Resolve(uint32_t address, uint32_t count)
{
    return address % kQwordBytes == 0
               ? reinterpret_cast<const Qword*>(ResolveAddress(address, count * kQwordBytes))
               : nullptr;
}

}  // namespace

std::optional<DmaPacket> DmaChain::Next()
{
    if (!m_next) {
        return std::nullopt;
    }
    const Qword* tagQword = Resolve(*m_next, 1);
    if (!tagQword) {
        return Fail();
    }
    auto tag = std::bit_cast<DmaTag>(tagQword->Low());
    tag.id = DmaTagId(uint8_t(tag.id) & kIdBits);

    const uint32_t afterTag = *m_next + kQwordBytes;
    const bool byReference = tag.id == DmaTagId::Ref || tag.id == DmaTagId::RefEnd;
    const Qword* data = Resolve(byReference && tag.count ? tag.address : afterTag, tag.count);
    m_qwordsSent += 1 + tag.count;
    if (!data || m_qwordsSent > kMaxQwords) {
        return Fail();
    }
    m_next = FindNextTag(tag, afterTag);
    if (m_damaged) {
        return std::nullopt;
    }
    return DmaPacket{tagQword, {data, tag.count}};
}

std::optional<uint32_t> DmaChain::FindNextTag(const DmaTag& tag, uint32_t afterTag)
{
    const uint32_t afterData = afterTag + tag.count * kQwordBytes;
    switch (tag.id) {
    case DmaTagId::Continue:
        return afterData;
    case DmaTagId::Next:
        return tag.address;
    case DmaTagId::Ref:
        return afterTag;
    case DmaTagId::Call:
        if (m_callDepth == m_returns.size()) {
            break;
        }
        m_returns[m_callDepth++] = afterData;
        return tag.address;
    case DmaTagId::Return:
        return m_callDepth ? std::optional(m_returns[--m_callDepth]) : std::nullopt;
    case DmaTagId::RefEnd:
    case DmaTagId::End:
        return std::nullopt;
    }
    return Fail();
}

std::nullopt_t DmaChain::Fail()
{
    m_next.reset();
    m_damaged = true;
    return std::nullopt;
}

}  // namespace host
