#include "platform/graphics/ChainCopy.h"

#include <algorithm>
#include <cstring>

namespace host {

void ChainCopy::Clear()
{
    m_pieces.clear();
    m_qwords.clear();
}

std::optional<uint32_t> ChainCopy::Add(const DmaPacket& packet)
{
    const auto offset = static_cast<uint32_t>(m_qwords.size());
    if (offset + 1 + packet.data.size() > kMaxQwords) {
        return std::nullopt;
    }
    const Qword* data = packet.data.data();
    const Qword* dataEnd = data + packet.data.size();
    if (data == packet.tag + 1) {
        Take(packet.tag, dataEnd);
    } else {
        Take(packet.tag, packet.tag + 1);
        Take(data, dataEnd);
    }
    return offset;
}

bool ChainCopy::AddDamagedTag(const Qword* tag)
{
    if (m_qwords.size() + 1 > kMaxQwords) {
        return false;
    }
    Take(tag, tag + 1);
    return true;
}

void ChainCopy::Take(const Qword* begin, const Qword* end)
{
    if (begin == end) {
        return;
    }
    if (m_pieces.empty() || m_pieces.back().memory + m_pieces.back().size != begin) {
        m_pieces.push_back({begin, static_cast<uint32_t>(m_qwords.size()), 0});
    }
    m_pieces.back().size += static_cast<uint32_t>(end - begin);
    m_qwords.insert(m_qwords.end(), begin, end);
}

bool ChainCopy::IsInMemory() const
{
    return std::ranges::all_of(m_pieces, [this](const Piece& piece) {
        return std::memcmp(piece.memory, &m_qwords[piece.offset], piece.size * sizeof(Qword)) == 0;
    });
}

bool ChainCopy::IsInMemory(const DmaPacket& packet, uint32_t offset) const
{
    const Qword* copy = &m_qwords[offset];
    const std::span<const Qword> data = packet.data;
    if (data.data() == packet.tag + 1) {
        return std::memcmp(packet.tag, copy, (1 + data.size()) * sizeof(Qword)) == 0;
    }
    return *packet.tag == copy[0] && std::memcmp(data.data(), copy + 1, data.size_bytes()) == 0;
}

}  // namespace host
