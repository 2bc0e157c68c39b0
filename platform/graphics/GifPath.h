#pragma once

#include "platform/graphics/packets/GifTag.h"

#include <array>
#include <span>

namespace host {

namespace gs {
class Synthesizer;
}

/// Turns one stream of GIF packets, which may come in pieces, into GS writes. Each transfer gets a
/// path of its own, so that a damaged packet cannot swallow those of the next.
class GifPath {
public:
    explicit GifPath(gs::Synthesizer& synthesizer) : m_synthesizer(synthesizer) {}

    void Send(std::span<const Qword> data);

private:
    void BeginTag(const GifTag& tag);
    /// The register at `index` of the tag's list, moving `index` on to the next one round the list.
    GifRegister NextRegister(uint32_t& index) const;
    /// Writes as many whole rounds of a list as `data` holds, from the list's start, and returns
    /// the quadwords that they took. `q` is the Q of the last ST.
    using RoundWriter = size_t (GifPath::*)(std::span<const Qword> data, float& q);
    /// For the lists that vertices usually come in, which are then written without looking each
    /// register up; null for any other.
    static RoundWriter FindRoundWriter(const GifTag& tag);
    template <GifRegister... kList>
    size_t WriteRounds(std::span<const Qword> data, float& q);

    /// `data` holds no more quadwords than the tag has left.
    void WritePacked(std::span<const Qword> data);
    /// Writes the quadword to the register at `index` of the list, and moves `index` on.
    void WriteNext(const Qword& qword, uint32_t& index, float& q);
    template <GifRegister kName>
    void WriteTo(const Qword& qword, float& q);
    void WriteListed(uint64_t bits);

    gs::Synthesizer& m_synthesizer;
    GifMode m_mode = GifMode::Packed;
    std::array<GifRegister, GifTag::kMaxRegisters> m_registers{};  ///< The tag's list, in order.
    uint32_t m_registerCount = 0;
    RoundWriter m_writeRounds = nullptr;
    uint32_t m_nextRegister = 0;
    uint32_t m_remaining = 0;  ///< Register writes, or quadwords of an image.
    float m_q = 1;
};

}  // namespace host
