/*
 * Copies the tags and data that a chain walk meets and later compares the copy with memory. After
 * Clear starts a walk, each packet or damaged tag goes through Take, which reuses runs it still
 * finds in its slots and joins neighbouring ones into pieces.
 */
#include "platform/graphics/ChainCopy.h"

#include <algorithm>
#include <cstring>

namespace host {

void ChainCopy::Clear()
{
    m_pieces.clear();
    m_qwords.clear();
    m_walkedQwords = 0;
    // Walk 0 marks unused slots, so when the counter wraps they are all wiped and counting
    // restarts at 1; old slots could otherwise match.
    if (++m_walk == 0) {
        m_taken.fill({});
        m_walk = 1;
    }
}

std::optional<ChainCopy::Place> ChainCopy::Add(const DmaPacket& packet)
{
    const auto qwords = static_cast<uint32_t>(1 + packet.data.size());
    // Repeats count although they add nothing to the copy, so a looping chain still reaches the
    // limit.
    if (m_walkedQwords + qwords > kMaxQwords) {
        return std::nullopt;
    }
    m_walkedQwords += qwords;
    const Qword* data = packet.data.data();
    const Qword* dataEnd = data + packet.data.size();
    // Data right behind the tag joins it in one run: a tag at 10 in the copy has its data at 11.
    if (data == packet.tag + 1) {
        const uint32_t tag = Take(packet.tag, dataEnd);
        return Place{tag, tag + 1};
    }
    const uint32_t tag = Take(packet.tag, packet.tag + 1);
    return Place{tag, Take(data, dataEnd)};
}

bool ChainCopy::AddDamagedTag(const Qword* tag)
{
    if (m_walkedQwords + 1 > kMaxQwords) {
        return false;
    }
    ++m_walkedQwords;
    Take(tag, tag + 1);
    return true;
}

/// A slot's copy is of memory as it is now, since the walk has not let it change.
uint32_t ChainCopy::Take(const Qword* begin, const Qword* end)
{
    const auto size = static_cast<uint32_t>(end - begin);
    const uint32_t address = DmaAddress(begin);
    Taken& slot = m_taken[address / sizeof(Qword) % kTakenSlots];
    // The size must match too, as a run of another length may begin at the same address.
    if (slot.walk == m_walk && slot.address == address && slot.size == size) {
        return slot.offset;
    }
    const auto offset = static_cast<uint32_t>(m_qwords.size());
    if (size == 0) {
        return offset;
    }
    if (m_pieces.empty() || m_pieces.back().memory + m_pieces.back().size != begin) {
        m_pieces.push_back({begin, offset, 0});
    }
    m_pieces.back().size += size;
    m_qwords.insert(m_qwords.end(), begin, end);
    slot = {address, size, offset, m_walk};
    return offset;
}

bool ChainCopy::IsInMemory() const
{
    return std::ranges::all_of(m_pieces, [this](const Piece& piece) {
        return std::memcmp(piece.memory, &m_qwords[piece.offset], piece.size * sizeof(Qword)) == 0;
    });
}

bool ChainCopy::IsInMemory(const DmaPacket& packet, const Place& place) const
{
    const std::span<const Qword> data = packet.data;
    if (data.data() == packet.tag + 1) {
        const size_t bytes = (1 + data.size()) * sizeof(Qword);
        return std::memcmp(packet.tag, &m_qwords[place.tag], bytes) == 0;
    }
    // Empty data may lie at the very end of the copy, so its address is formed by addition, not by
    // indexing.
    return *packet.tag == m_qwords[place.tag] &&
           std::memcmp(data.data(), m_qwords.data() + place.data, data.size_bytes()) == 0;
}

}  // namespace host
