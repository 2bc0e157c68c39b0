#include "platform/graphics/GifPath.h"

#include "platform/graphics/gs/Synthesizer.h"

namespace host {
namespace {

constexpr uint32_t LowBits(uint32_t value, int count)
{
    return value & ((1u << count) - 1);
}

}  // namespace

void GifPath::Send(std::span<const Qword> data)
{
    while (!data.empty()) {
        size_t used = 1;
        if (m_remaining == 0) {
            BeginTag(GifTag::FromQword(data[0]));
        } else if (m_mode == GifMode::RegisterList) {
            WriteListed(data[0].Low());
            WriteListed(data[0].High());
        } else {
            used = std::min<size_t>(m_remaining, data.size());
            m_remaining -= static_cast<uint32_t>(used);
            if (m_mode == GifMode::Packed) {
                WritePacked(data.first(used));
            } else {
                m_synthesizer.WriteImage(data.first(used));
            }
        }
        data = data.subspan(used);
    }
}

void GifPath::BeginTag(const GifTag& tag)
{
    m_mode = std::min(tag.GetMode(), GifMode::Image);
    m_registerCount = tag.registerCount ? uint32_t(tag.registerCount) : GifTag::kMaxRegisters;
    for (uint32_t index = 0; index < m_registerCount; ++index) {
        const auto name = static_cast<uint32_t>(tag.registers >> index * GifTag::kBitsPerRegister);
        m_registers[index] = GifRegister(LowBits(name, GifTag::kBitsPerRegister));
    }
    m_nextRegister = 0;
    m_remaining = uint32_t(tag.loops) * (m_mode == GifMode::Image ? 1 : m_registerCount);
    m_q = 1;
    if (tag.setsPrim && m_mode == GifMode::Packed && tag.loops != 0) {
        m_synthesizer.SetPrim(tag.GetPrim());
    }
}

GifRegister GifPath::NextRegister(uint32_t& index) const
{
    const GifRegister name = m_registers[index];
    index = index + 1 == m_registerCount ? 0 : index + 1;
    return name;
}

/// The cursor and Q stay in locals for the whole run, which the calls into the synthesizer would
/// otherwise make the loop reload and store for every quadword.
void GifPath::WritePacked(std::span<const Qword> data)
{
    uint32_t next = m_nextRegister;
    float q = m_q;
    for (const Qword& qword : data) {
        const auto [x, y, z, w] = qword.word;
        switch (const GifRegister name = NextRegister(next)) {
        case GifRegister::Rgbaq:
            m_synthesizer.SetColour({uint8_t(x), uint8_t(y), uint8_t(z), uint8_t(w), q});
            break;
        case GifRegister::St:
            m_synthesizer.SetSt({qword.Float(0), qword.Float(1)});
            q = qword.Float(2);
            break;
        case GifRegister::Uv:
            m_synthesizer.SetUv({LowBits(x, 14), LowBits(y, 14)});
            break;
        case GifRegister::Xyzf:
            m_synthesizer.AddVertex(gs::Xyzf{uint16_t(x), uint16_t(y),
                                             LowBits(z >> packed::kFractionBits, 24),
                                             uint8_t(w >> packed::kFractionBits)},
                                    !(w & packed::kNoDraw));
            break;
        case GifRegister::Xyz:
            m_synthesizer.AddVertex(gs::Xyz{uint16_t(x), uint16_t(y), z}, !(w & packed::kNoDraw));
            break;
        case GifRegister::Addressed:
            m_synthesizer.Write(gs::Register(uint8_t(z)), qword.Low());
            break;
        case GifRegister::Nop:
            break;
        default:
            m_synthesizer.Write(gs::Register(name), qword.Low());
        }
    }
    m_nextRegister = next;
    m_q = q;
}

/// A list of odd length ends in half a quadword of padding.
void GifPath::WriteListed(uint64_t bits)
{
    if (m_remaining == 0) {
        return;
    }
    --m_remaining;
    if (const GifRegister name = NextRegister(m_nextRegister); name < GifRegister::Addressed) {
        m_synthesizer.Write(gs::Register(name), bits);
    }
}

}  // namespace host
