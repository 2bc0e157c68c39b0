#pragma once

#include "platform/graphics/packets/GsRegisters.h"
#include "platform/graphics/packets/Qword.h"

#include <initializer_list>

namespace host {

enum class GifMode : uint32_t {
    Packed,        ///< A quadword for each register; see `packed` below.
    RegisterList,  ///< 64 bits for each register, as `gs::ToBits` gives them.
    Image,         ///< Pixels for the transfer that was last started.
};

/// What a tag's register list can name.
enum class GifRegister : uint8_t {
    Prim = 0x0,
    Rgbaq = 0x1,
    St = 0x2,
    Uv = 0x3,
    Xyzf = 0x4,
    Xyz = 0x5,
    Addressed = 0xe,  ///< A+D: the quadword names its own register.
    Nop = 0xf,
};

/// The head of a run of GS data: `loops` times the registers of its list.
struct GifTag {
    static constexpr uint32_t kMaxLoops = 0x7fff;
    static constexpr uint32_t kMaxRegisters = 16;
    static constexpr uint32_t kBitsPerRegister = 4;

    uint64_t loops : 15 = 0;
    uint64_t endsPacket : 1 = true;
    uint64_t reserved : 30 = 0;
    uint64_t setsPrim : 1 = false;
    uint64_t prim : 11 = 0;
    uint64_t mode : 2 = 0;
    uint64_t registerCount : 4 = 0;  ///< 0 stands for 16.
    uint64_t registers = 0;

    static constexpr GifTag Packed(uint32_t loops, std::initializer_list<GifRegister> registers)
    {
        GifTag tag{.loops = loops, .registerCount = registers.size()};
        for (uint32_t shift = 0; GifRegister name : registers) {
            tag.registers |= uint64_t(name) << shift;
            shift += kBitsPerRegister;
        }
        return tag;
    }
    static constexpr GifTag Packed(uint32_t loops, gs::Prim prim,
                                   std::initializer_list<GifRegister> registers)
    {
        GifTag tag = Packed(loops, registers);
        tag.SetPrim(prim);
        return tag;
    }
    /// Heads `count` quadwords made by `packed::Addressed`.
    static constexpr GifTag Addressed(uint32_t count)
    {
        return Packed(count, {GifRegister::Addressed});
    }
    static constexpr GifTag RegisterList(uint32_t loops,
                                         std::initializer_list<GifRegister> registers)
    {
        GifTag tag = Packed(loops, registers);
        tag.mode = uint64_t(GifMode::RegisterList);
        return tag;
    }
    static constexpr GifTag Image(uint32_t quadwords)
    {
        return {.loops = quadwords, .mode = uint64_t(GifMode::Image)};
    }

    static constexpr GifTag FromQword(const Qword& qword) { return std::bit_cast<GifTag>(qword); }
    constexpr Qword ToQword() const { return std::bit_cast<Qword>(*this); }

    constexpr GifMode GetMode() const { return GifMode(mode); }
    constexpr gs::Prim GetPrim() const { return gs::FromBits<gs::Prim>(prim); }
    constexpr void SetPrim(gs::Prim value)
    {
        setsPrim = true;
        prim = gs::ToBits(value);
    }
};

/// The quadwords of PACKED mode. Positions and UV coordinates are 12.4 fixed point.
namespace packed {

/// In a position's last word (ADC): the vertex joins the strip, but completes no primitive.
inline constexpr uint32_t kNoDraw = 1 << 15;
/// XYZF2 takes its depth and fog with four bits of fraction, which it drops.
inline constexpr uint32_t kFractionBits = 4;

/// Takes its Q from the last `St` of the same tag, or 1.
constexpr Qword Rgba(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    return {{red, green, blue, alpha}};
}
constexpr Qword St(float s, float t, float q)
{
    return Qword::FromFloats(s, t, q, 0);
}
constexpr Qword Uv(uint32_t u, uint32_t v)
{
    return {{u, v, 0, 0}};
}
constexpr Qword Xyz(uint32_t x, uint32_t y, uint32_t z, bool draws = true)
{
    return {{x, y, z, draws ? 0 : kNoDraw}};
}
constexpr Qword Xyzf(uint32_t x, uint32_t y, uint32_t z, uint32_t fog, bool draws = true)
{
    return {{x, y, z << kFractionBits, fog << kFractionBits | (draws ? 0 : kNoDraw)}};
}

/// A+D. Name the second context only for registers that have one.
template <gs::RegisterValue T>
constexpr Qword Addressed(T value, gs::Context context = gs::Context::First)
{
    return Qword::FromHalves(gs::ToBits(value), uint64_t(T::kAddress) + uint64_t(context));
}

}  // namespace packed
}  // namespace host
