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
    /// `data` holds no more quadwords than the tag has left.
    void WritePacked(std::span<const Qword> data);
    void WriteListed(uint64_t bits);

    gs::Synthesizer& m_synthesizer;
    GifMode m_mode = GifMode::Packed;
    std::array<GifRegister, GifTag::kMaxRegisters> m_registers{};  ///< The tag's list, in order.
    uint32_t m_registerCount = 0;
    uint32_t m_nextRegister = 0;
    uint32_t m_remaining = 0;  ///< Register writes, or quadwords of an image.
    float m_q = 1;
};

}  // namespace host
