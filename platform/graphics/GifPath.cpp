#include "platform/graphics/GifPath.h"

#include "platform/graphics/gs/Synthesizer.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include <emmintrin.h>

namespace host {
namespace {

constexpr uint32_t LowBits(uint32_t value, int count)
{
    return value & ((1u << count) - 1);
}

/// The 16 registers that a tag's list can name, in order, from its 4 bits for each.
std::array<GifRegister, GifTag::kMaxRegisters> SpreadRegisters(uint64_t list)
{
    static_assert(GifTag::kBitsPerRegister == 4 && sizeof(GifRegister) == 1);
    using Long2 [[gnu::vector_size(16)]] = uint64_t;
    using Byte16 [[gnu::vector_size(16)]] = uint8_t;
    constexpr uint64_t kLowHalves = 0x0f0f'0f0f'0f0f'0f0f;
    // Each byte of the list holds two registers, the even one below the odd one: the bytes of
    // the two halves, taken in turn.
    const auto even = std::bit_cast<Byte16>(Long2{list & kLowHalves, 0});
    const auto odd = std::bit_cast<Byte16>(Long2{list >> 4 & kLowHalves, 0});
    return std::bit_cast<std::array<GifRegister, GifTag::kMaxRegisters>>(
        __builtin_shufflevector(even, odd, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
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
    m_registers = SpreadRegisters(tag.registers);
    m_writeRounds = m_mode == GifMode::Packed ? FindRoundWriter(tag) : nullptr;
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

template <GifRegister kName>
[[gnu::always_inline]] inline void GifPath::WriteTo(const Qword& qword, float& q)
{
    const auto [x, y, z, w] = qword.word;
    if constexpr (kName == GifRegister::Rgbaq) {
        // Each channel's low byte, the four packed together: cut to a byte first, the packs'
        // saturation leaves them as they are.
        const __m128i channels =
            _mm_and_si128(std::bit_cast<__m128i>(qword), _mm_set1_epi32(UINT8_MAX));
        const __m128i halves = _mm_packs_epi32(channels, channels);
        const auto bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(halves, halves)));
        static_assert(offsetof(gs::Rgbaq, red) == 0 && offsetof(gs::Rgbaq, alpha) == 3);
        gs::Rgbaq colour{.q = q};
        std::memcpy(&colour.red, &bytes, sizeof bytes);
        m_synthesizer.SetColour(colour);
    } else if constexpr (kName == GifRegister::St) {
        m_synthesizer.SetSt({qword.Float(0), qword.Float(1)});
        q = qword.Float(2);
    } else if constexpr (kName == GifRegister::Uv) {
        m_synthesizer.SetUv({LowBits(x, 14), LowBits(y, 14)});
    } else if constexpr (kName == GifRegister::Xyzf) {
        // x and y as they are, depth and fog without their fractions, each cut to its field of
        // 16, 16, 24 and 8 bits.
        using Placement = gs::Synthesizer::Placement;
        constexpr Placement kFieldBits{0xffff, 0xffff, 0xff'ffff, 0xff};
        const auto fields = std::bit_cast<Placement>(qword);
        const Placement whole =
            __builtin_shufflevector(fields, fields >> packed::kFractionBits, 0, 1, 6, 7);
        m_synthesizer.AddVertex(whole & kFieldBits, !(w & packed::kNoDraw));
    } else {
        static_assert(kName == GifRegister::Xyz);
        m_synthesizer.AddVertex(gs::Xyz{uint16_t(x), uint16_t(y), z}, !(w & packed::kNoDraw));
    }
}

[[gnu::always_inline]] inline void GifPath::WriteNext(const Qword& qword, uint32_t& index, float& q)
{
    switch (const GifRegister name = NextRegister(index)) {
    case GifRegister::Rgbaq:
        return WriteTo<GifRegister::Rgbaq>(qword, q);
    case GifRegister::St:
        return WriteTo<GifRegister::St>(qword, q);
    case GifRegister::Uv:
        return WriteTo<GifRegister::Uv>(qword, q);
    case GifRegister::Xyzf:
        return WriteTo<GifRegister::Xyzf>(qword, q);
    case GifRegister::Xyz:
        return WriteTo<GifRegister::Xyz>(qword, q);
    case GifRegister::Addressed:
        return m_synthesizer.Write(gs::Register(uint8_t(qword.word[2])), qword.Low());
    case GifRegister::Nop:
        return;
    default:
        m_synthesizer.Write(gs::Register(name), qword.Low());
    }
}

GifPath::RoundWriter GifPath::FindRoundWriter(const GifTag& tag)
{
    using enum GifRegister;
    static constexpr struct {
        GifTag list;
        RoundWriter write;
    } kVertexLists[] = {
        {GifTag::Packed(0, {St, Rgbaq, Xyzf}), &GifPath::WriteRounds<St, Rgbaq, Xyzf>},
        {GifTag::Packed(0, {Xyzf}), &GifPath::WriteRounds<Xyzf>},
    };
    for (const auto& [list, write] : kVertexLists) {
        const uint64_t listBits =
            (uint64_t{1} << list.registerCount * GifTag::kBitsPerRegister) - 1;
        if (tag.registerCount == list.registerCount &&
            (tag.registers & listBits) == list.registers) {
            return write;
        }
    }
    return nullptr;
}

template <GifRegister... kList>
size_t GifPath::WriteRounds(std::span<const Qword> data, float& q)
{
    constexpr size_t kRound = sizeof...(kList);
    const size_t used = data.size() / kRound * kRound;
    for (auto qword = data.begin(); qword != data.begin() + used;) {
        (WriteTo<kList>(*qword++, q), ...);
    }
    return used;
}

/// The cursor and Q stay in locals for the whole run, which the calls into the synthesizer would
/// otherwise make the loop reload and store for every quadword.
void GifPath::WritePacked(std::span<const Qword> data)
{
    uint32_t next = m_nextRegister;
    float q = m_q;
    if (m_writeRounds) {
        // A round that an earlier piece of the packet began is finished first.
        size_t done = 0;
        for (; next != 0 && done < data.size(); ++done) {
            WriteNext(data[done], next, q);
        }
        data = data.subspan(done);
        data = data.subspan((this->*m_writeRounds)(data, q));
    }
    for (const Qword& qword : data) {
        WriteNext(qword, next, q);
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
