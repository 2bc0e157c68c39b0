#pragma once

#include "platform/graphics/gs/DrawState.h"
#include "platform/graphics/gs/Primitive.h"

#include <span>
#include <type_traits>
#include <vector>

namespace host::gs {

/// The draws of one list into the display, as the synthesizer handed them to the drawer, with the
/// pages that they may read and write. The same draws made again over memory that they left, none
/// of them reading what one of them writes, put back the bits that are there: they change nothing.
class DisplayDraws {
public:
    struct HeldPrimitive {
        uint32_t state = 0;  ///< Its index among the states.
        PrimitiveKind kind = PrimitiveKind::Triangle;
        std::array<Vertex, 3> vertices;
    };

    void Clear();
    /// A state that draws into the display, whose scissor spans `frame` and `depth`. A state like
    /// the last is left out, as the same registers draw the same.
    void AddState(const Registers& registers, const DrawState& state, const PageSet& frame,
                  const PageSet& depth);
    /// Under the last state.
    void AddPrimitive(PrimitiveKind kind, const Vertex& first, const Vertex& second,
                      const Vertex& third);

    bool IsEmpty() const { return m_states.empty(); }
    /// All that they may read or write.
    PageSet GetPages() const { return m_reads | m_writes; }
    /// All that they may change in memory, apart from the display.
    const PageSet& GetWrites() const { return m_writes; }
    /// Whether a draw may read pages that one of them writes, so that making them again may not
    /// put back what they made.
    bool MayReadWhatTheyWrite() const { return (m_reads & m_writes).any(); }
    /// Bit for bit: registers as the GS holds them, and vertices.
    bool IsSameAs(const DisplayDraws& other) const;

    std::span<const Registers> GetStates() const { return m_states; }
    std::span<const HeldPrimitive> GetPrimitives() const { return m_primitives; }

private:
    /// Every register of `Registers`, in its bits. They arrive as bits, so these tell them apart.
    static constexpr size_t kSharedRegisterCount = 4;  ///< PRIM, TEXA, FOGCOL and COLCLAMP.
    static constexpr size_t kContextRegisterCount = 11;
    static constexpr size_t kRegisterCount =
        kSharedRegisterCount + std::extent_v<decltype(Registers::contexts)> * kContextRegisterCount;
    using RegisterBits = std::array<uint64_t, kRegisterCount>;

    static RegisterBits GetBits(const Registers& registers);
    uint32_t GetLastState() const { return static_cast<uint32_t>(m_states.size() - 1); }

    /// Whether the last state's blend takes the destination in unless the source's alpha is full,
    /// and whose alpha that is.
    bool m_blendsUnlessFullAlpha = false;
    bool m_shaded = false;
    PageSet m_frame;  ///< Of the last state.

    std::vector<Registers> m_states;
    std::vector<RegisterBits> m_stateBits;
    std::vector<HeldPrimitive> m_primitives;
    PageSet m_reads;
    PageSet m_writes;
};

}  // namespace host::gs
