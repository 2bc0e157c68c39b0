#pragma once

#include "platform/graphics/DmaChain.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace host {

/// What a chain held when it was walked, kept to tell whether memory still holds it: the packets'
/// tags and data in pieces that each lie in one stretch of memory, those that lie one after
/// another taken as one. A walk copies all of it while memory stands still, so packets and data
/// that the chain sends more than once, called or referred to again, are copied and compared once.
class ChainCopy {
public:
    /// Far more than a frame's list and all that it refers to; a chain that loops passes it.
    static constexpr uint32_t kMaxQwords = 1 << 18;

    /// Where a packet lies in the copy.
    struct Place {
        uint32_t tag;
        uint32_t data;
    };

    void Clear();
    /// Copies the next packet of the walk. Nothing, where the packets copied so far would pass
    /// `kMaxQwords`, counting each as often as the walk met it.
    std::optional<Place> Add(const DmaPacket& packet);
    /// Copies the tag at which the walk ended as damaged, on which the damage depends as much as
    /// a packet's walk does on its tag. False where the walk would pass `kMaxQwords`.
    bool AddDamagedTag(const Qword* tag);

    /// Whether every piece is in memory as it was copied.
    bool IsInMemory() const;
    /// Whether memory holds the copied packet.
    bool IsInMemory(const DmaPacket& packet, const Place& place) const;

private:
    struct Piece {
        const Qword* memory;
        uint32_t offset;  ///< In the copy.
        uint32_t size;
    };

    /// Quadwords taken into the copy in a walk, found again by where they begin.
    struct Taken {
        uint32_t address = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
        uint32_t walk = 0;
    };
    /// Enough for a frame's list; quadwords whose slot another's have taken are only copied again.
    static constexpr size_t kTakenSlots = 4096;

    /// Takes the quadwords from `begin` to `end` into the last piece, or a new one that follows
    /// it, unless the copy holds them already, and gives where they lie in it.
    uint32_t Take(const Qword* begin, const Qword* end);

    std::vector<Piece> m_pieces;
    std::vector<Qword> m_qwords;
    /// Of all the packets added, each counted as often as it was.
    uint32_t m_walkedQwords = 0;
    /// Numbers the walks, so that `Clear` leaves the slots of earlier ones as they are.
    uint32_t m_walk = 1;
    std::array<Taken, kTakenSlots> m_taken{};
};

}  // namespace host
