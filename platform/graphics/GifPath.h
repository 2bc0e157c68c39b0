#pragma once

#include "platform/graphics/packets/GifTag.h"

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
    GifRegister NextRegister();
    void WritePacked(const Qword& data);
    void WriteListed(uint64_t bits);

    gs::Synthesizer& m_synthesizer;
    GifMode m_mode = GifMode::Packed;
    uint64_t m_registers = 0;
    uint32_t m_registerCount = 0;
    uint32_t m_nextRegister = 0;
    uint32_t m_remaining = 0;  ///< Register writes, or quadwords of an image.
    float m_q = 1;
};

}  // namespace host
