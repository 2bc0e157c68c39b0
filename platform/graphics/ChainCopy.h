#pragma once

#include "platform/graphics/DmaChain.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace host {

/// What a chain held when it was walked, kept to tell whether memory still holds it: the packets'
/// tags and data in pieces that each lie in one stretch of memory, those that lie one after
/// another taken as one.
class ChainCopy {
public:
    /// Far more than a frame's list and all that it refers to; a chain that loops passes it.
    static constexpr uint32_t kMaxQwords = 1 << 18;

    void Clear();
    /// Copies the next packet of the walk, and gives where its tag lies in the copy, its data
    /// right after it. Nothing, where the copy would pass `kMaxQwords`.
    std::optional<uint32_t> Add(const DmaPacket& packet);
    /// Copies the tag at which the walk ended as damaged, on which the damage depends as much as
    /// a packet's walk does on its tag. False where the copy would pass `kMaxQwords`.
    bool AddDamagedTag(const Qword* tag);

    /// Whether every piece is in memory as it was copied.
    bool IsInMemory() const;
    /// Whether memory holds the copied packet whose tag lies at `offset` in the copy.
    bool IsInMemory(const DmaPacket& packet, uint32_t offset) const;

private:
    struct Piece {
        const Qword* memory;
        uint32_t offset;  ///< In the copy.
        uint32_t size;
    };

    /// Takes the quadwords from `begin` to `end` into the last piece, or a new one that follows it.
    void Take(const Qword* begin, const Qword* end);

    std::vector<Piece> m_pieces;
    std::vector<Qword> m_qwords;
};

}  // namespace host
