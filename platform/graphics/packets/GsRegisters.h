#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

// The Graphics Synthesizer's drawing registers, each as a struct of named fields:
// `gs::Scissor{.right = 511, .bottom = 447}`. Fields left out are zero.

namespace host::gs {

// GS memory is addressed in blocks, or in pages of 32 blocks. Buffer widths count 64 pixels.
inline constexpr uint32_t kBlockBytes = 256;
inline constexpr uint32_t kBlocksPerPage = 32;
inline constexpr uint32_t kPageBytes = kBlockBytes * kBlocksPerPage;
inline constexpr uint32_t kPageCount = 512;
inline constexpr uint32_t kBlockCount = kPageCount * kBlocksPerPage;
inline constexpr uint32_t kBufferWidthUnit = 64;

/// Positions and UV coordinates are 12.4 fixed point. A pixel is sampled at its whole coordinate;
/// a texel's centre lies at a half.
inline constexpr uint32_t kSubpixelBits = 4;
inline constexpr uint32_t kSubpixels = 1 << kSubpixelBits;

/// The vertex colour that leaves a texel unchanged, and the alpha that is opaque.
inline constexpr uint32_t kFullIntensity = 128;

/// Where a register exists once for each drawing context, the second follows the first.
enum class Register : uint8_t {
    Prim = 0x00,
    Rgbaq = 0x01,
    St = 0x02,
    Uv = 0x03,
    Xyzf = 0x04,
    Xyz = 0x05,
    Tex0 = 0x06,
    Clamp = 0x08,
    XyzfNoDraw = 0x0c,
    XyzNoDraw = 0x0d,
    Tex1 = 0x14,
    XyOffset = 0x18,
    PrimModeControl = 0x1a,
    ScanMask = 0x22,
    MipBases1 = 0x34,
    MipBases2 = 0x36,
    TexAlpha = 0x3b,
    FogColour = 0x3d,
    TexFlush = 0x3f,
    Scissor = 0x40,
    Alpha = 0x42,
    Dither = 0x45,
    ColourClamp = 0x46,
    Test = 0x47,
    Frame = 0x4c,
    ZBuffer = 0x4e,
    TransferBuffer = 0x50,
    TransferPosition = 0x51,
    TransferSize = 0x52,
    TransferStart = 0x53,
};

enum class Context : uint32_t { First, Second };

enum class PixelFormat : uint32_t {
    Colour32 = 0x00,  ///< Bytes red, green, blue, alpha.
    Colour24 = 0x01,  ///< Stored as `Colour32`, whose alpha is left alone; sent as three bytes.
    Colour16 = 0x02,  ///< Five bits each from red up, and one of alpha.
    Indexed8 = 0x13,
    Indexed4 = 0x14,  ///< The left texel is the low half of its byte.
    Depth32 = 0x30,
    Depth24 = 0x31,
};

/// A register's struct names its address, and its `Layout` gives each field's first bit and width.
template <typename T>
concept RegisterValue = requires
{
    T::kAddress;
};

template <RegisterValue T>
constexpr uint64_t ToBits(const T& value)
{
    uint64_t bits = 0;
    T::Layout(value, [&]<typename Field>(Field field, int first, int width) {
        if constexpr (std::is_same_v<Field, float>) {
            bits |= uint64_t{std::bit_cast<uint32_t>(field)} << first;
        } else {
            const uint64_t mask = width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
            bits |= (static_cast<uint64_t>(field) & mask) << first;
        }
    });
    return bits;
}

template <RegisterValue T>
constexpr T FromBits(uint64_t bits)
{
    T value;
    T::Layout(value, [&]<typename Field>(Field& field, int first, int width) {
        const uint64_t atTop = bits << (64 - first - width);
        if constexpr (std::is_same_v<Field, float>) {
            field = std::bit_cast<float>(static_cast<uint32_t>(bits >> first));
        } else if constexpr (std::is_signed_v<Field>) {
            field = static_cast<Field>(static_cast<int64_t>(atTop) >> (64 - width));
        } else {
            field = static_cast<Field>(atTop >> (64 - width));
        }
    });
    return value;
}

/// A register's value as data gives it, bits that the GS ignores and all.
template <Register Address>
struct WholeValue {
    static constexpr Register kAddress = Address;
    uint64_t bits = 0;

    static constexpr void Layout(auto& self, auto field) { field(self.bits, 0, 64); }
};

enum class PrimType : uint32_t { Line = 1, Triangle = 3, TriangleStrip, TriangleFan, Sprite };

/// PRIM: starts a new run of primitives.
struct Prim {
    static constexpr Register kAddress = Register::Prim;
    PrimType type = {};
    bool gouraud = false;
    bool textured = false;
    bool fogged = false;
    bool blended = false;
    bool usesUv = false;  ///< Texel coordinates from UV, rather than S / Q and T / Q.
    Context context = {};

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.type, 0, 3);
        field(self.gouraud, 3, 1);
        field(self.textured, 4, 1);
        field(self.fogged, 5, 1);
        field(self.blended, 6, 1);
        field(self.usesUv, 8, 1);
        field(self.context, 9, 1);
    }
};

struct Rgbaq {
    static constexpr Register kAddress = Register::Rgbaq;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
    float q = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.red, 0, 8);
        field(self.green, 8, 8);
        field(self.blue, 16, 8);
        field(self.alpha, 24, 8);
        field(self.q, 32, 32);
    }
};

struct St {
    static constexpr Register kAddress = Register::St;
    float s = 0;
    float t = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.s, 0, 32);
        field(self.t, 32, 32);
    }
};

struct Uv {
    static constexpr Register kAddress = Register::Uv;
    uint32_t u = 0;
    uint32_t v = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.u, 0, 14);
        field(self.v, 16, 14);
    }
};

/// XYZ2: adds a vertex. A greater z is nearer.
struct Xyz {
    static constexpr Register kAddress = Register::Xyz;
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.x, 0, 16);
        field(self.y, 16, 16);
        field(self.z, 32, 32);
    }
};

/// XYZF2: adds a vertex with fog, from 0 (all fog) to 255 (clear).
struct Xyzf {
    static constexpr Register kAddress = Register::Xyzf;
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t fog = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.x, 0, 16);
        field(self.y, 16, 16);
        field(self.z, 32, 24);
        field(self.fog, 56, 8);
    }
};

enum class TextureFunction : uint32_t { Modulate, Decal, Highlight, Highlight2 };

/// TEX0: the texture.
struct Tex0 {
    static constexpr Register kAddress = Register::Tex0;
    uint32_t block = 0;
    uint32_t bufferWidth = 0;
    PixelFormat format = {};
    uint32_t widthLog2 = 0;
    uint32_t heightLog2 = 0;
    bool hasAlpha = false;  ///< TCC; without it the vertex alone gives the alpha.
    TextureFunction function = {};
    uint32_t paletteBlock = 0;
    PixelFormat paletteFormat = {};

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.block, 0, 14);
        field(self.bufferWidth, 14, 6);
        field(self.format, 20, 6);
        field(self.widthLog2, 26, 4);
        field(self.heightLog2, 30, 4);
        field(self.hasAlpha, 34, 1);
        field(self.function, 35, 2);
        field(self.paletteBlock, 37, 14);
        field(self.paletteFormat, 51, 4);
    }
};

/// Where entry `index` of a 256-colour palette lies in its 16 x 16 image, row by row.
constexpr uint32_t GetPalettePosition(uint32_t index)
{
    return (index & ~0x18u) | (index & 0x08) << 1 | (index & 0x10) >> 1;
}

/// The filter within a level, then the filter between levels.
enum class MinFilter : uint32_t {
    Nearest,
    Linear,
    NearestMipNearest,
    NearestMipLinear,
    LinearMipNearest,
    LinearMipLinear,
};

/// TEX1: filtering. The level of detail is (log2(1 / Q) << lodShift) + lodOffset / 16.
struct Tex1 {
    static constexpr Register kAddress = Register::Tex1;
    bool fixedLod = false;  ///< The level of detail is the offset alone.
    uint32_t lastLevel = 0;
    bool magnifyLinear = false;
    MinFilter minify = {};
    bool automaticMipBases = false;  ///< Not honoured: the bases come from their registers.
    uint32_t lodShift = 0;
    int32_t lodOffset = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.fixedLod, 0, 1);
        field(self.lastLevel, 2, 3);
        field(self.magnifyLinear, 5, 1);
        field(self.minify, 6, 3);
        field(self.automaticMipBases, 9, 1);
        field(self.lodShift, 19, 2);
        field(self.lodOffset, 32, 12);
    }
};

/// MIPTBP1 and MIPTBP2: where three mipmap levels lie.
template <Register Address>
struct MipBases {
    static constexpr Register kAddress = Address;
    uint32_t firstBlock = 0;
    uint32_t firstBufferWidth = 0;
    uint32_t secondBlock = 0;
    uint32_t secondBufferWidth = 0;
    uint32_t thirdBlock = 0;
    uint32_t thirdBufferWidth = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.firstBlock, 0, 14);
        field(self.firstBufferWidth, 14, 6);
        field(self.secondBlock, 20, 14);
        field(self.secondBufferWidth, 34, 6);
        field(self.thirdBlock, 40, 14);
        field(self.thirdBufferWidth, 54, 6);
    }
};
using MipBases1 = MipBases<Register::MipBases1>;  ///< Levels 1 to 3.
using MipBases2 = MipBases<Register::MipBases2>;  ///< Levels 4 to 6.

enum class Wrap : uint32_t { Repeat, Clamp, RegionClamp };

struct Clamp {
    static constexpr Register kAddress = Register::Clamp;
    Wrap wrapU = {};
    Wrap wrapV = {};
    uint32_t minU = 0;
    uint32_t maxU = 0;
    uint32_t minV = 0;
    uint32_t maxV = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.wrapU, 0, 2);
        field(self.wrapV, 2, 2);
        field(self.minU, 4, 10);
        field(self.maxU, 14, 10);
        field(self.minV, 24, 10);
        field(self.maxV, 34, 10);
    }
};

/// TEXA: the alpha of 24-bit texels (`alpha0`) and of 16-bit ones, by their alpha bit.
struct TexAlpha {
    static constexpr Register kAddress = Register::TexAlpha;
    uint32_t alpha0 = 0;
    uint32_t alpha1 = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.alpha0, 0, 8);
        field(self.alpha1, 32, 8);
    }
};

struct TexFlush {
    static constexpr Register kAddress = Register::TexFlush;
    static constexpr void Layout(auto&, auto) {}
};

/// XYOFFSET: the position, in 12.4, of the target's top left pixel.
struct XyOffset {
    static constexpr Register kAddress = Register::XyOffset;
    uint32_t x = 0;
    uint32_t y = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.x, 0, 16);
        field(self.y, 32, 16);
    }
};

/// The first and last column and row that may be drawn.
struct Scissor {
    static constexpr Register kAddress = Register::Scissor;
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t top = 0;
    uint32_t bottom = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.left, 0, 11);
        field(self.right, 16, 11);
        field(self.top, 32, 11);
        field(self.bottom, 48, 11);
    }
};

struct FogColour {
    static constexpr Register kAddress = Register::FogColour;
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.red, 0, 8);
        field(self.green, 8, 8);
        field(self.blue, 16, 8);
    }
};

enum class BlendColour : uint32_t { Source, Destination, Zero };
enum class BlendFactor : uint32_t { SourceAlpha, DestinationAlpha, Fixed };

/// ALPHA: a blended pixel is (a - b) * c / 128 + d.
struct Alpha {
    static constexpr Register kAddress = Register::Alpha;
    BlendColour a = {};
    BlendColour b = {};
    BlendFactor c = {};
    BlendColour d = {};
    uint32_t fixed = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.a, 0, 2);
        field(self.b, 2, 2);
        field(self.c, 4, 2);
        field(self.d, 6, 2);
        field(self.fixed, 32, 8);
    }
};

enum class AlphaTest : uint32_t {
    Never,
    Always,
    Less,
    LessOrEqual,
    Equal,
    GreaterOrEqual,
    Greater,
    NotEqual
};
/// What a pixel that fails the alpha test still writes.
enum class AlphaFail : uint32_t { Nothing, FrameOnly, DepthOnly, RgbOnly };
enum class DepthTest : uint32_t { Never, Always, GreaterOrEqual, Greater };

struct Test {
    static constexpr Register kAddress = Register::Test;
    bool testsAlpha = false;
    AlphaTest alphaTest = {};
    uint32_t alphaReference = 0;
    AlphaFail alphaFail = {};
    bool testsDestinationAlpha = false;
    bool destinationAlphaBit = false;  ///< The top bit that the target's alpha must have.
    bool testsDepth = false;           ///< Without it depth is neither read nor written.
    DepthTest depthTest = {};

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.testsAlpha, 0, 1);
        field(self.alphaTest, 1, 3);
        field(self.alphaReference, 4, 8);
        field(self.alphaFail, 12, 2);
        field(self.testsDestinationAlpha, 14, 1);
        field(self.destinationAlphaBit, 15, 1);
        field(self.testsDepth, 16, 1);
        field(self.depthTest, 17, 2);
    }
};

/// FRAME: the target.
struct Frame {
    static constexpr Register kAddress = Register::Frame;
    static constexpr uint32_t kRgbBits = 0x00ff'ffff;
    static constexpr uint32_t kAlphaBits = 0xff00'0000;
    uint32_t page = 0;
    uint32_t bufferWidth = 0;
    PixelFormat format = {};
    uint32_t keptBits = 0;  ///< FBMSK: the bits of a 32-bit colour that are not written.

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.page, 0, 9);
        field(self.bufferWidth, 16, 6);
        field(self.format, 24, 6);
        field(self.keptBits, 32, 32);
    }
};

/// ZBUF: the depth buffer, which is as wide as the target.
struct ZBuffer {
    static constexpr Register kAddress = Register::ZBuffer;
    uint32_t page = 0;
    PixelFormat format = PixelFormat::Depth32;
    bool readOnly = false;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.page, 0, 9);
        field(self.format, 24, 6);
        field(self.readOnly, 32, 1);
    }
};

template <Register Address>
struct Switch {
    static constexpr Register kAddress = Address;
    bool on = false;

    static constexpr void Layout(auto& self, auto field) { field(self.on, 0, 1); }
};
/// COLCLAMP: blended colours saturate, rather than wrap.
using ColourClamp = Switch<Register::ColourClamp>;
// Accepted without effect: attributes always come from PRIM, every line is drawn, nothing dithers.
using PrimModeControl = Switch<Register::PrimModeControl>;
using ScanMask = Switch<Register::ScanMask>;
using Dither = Switch<Register::Dither>;

/// BITBLTBUF: the buffer that IMAGE data goes into.
struct TransferBuffer {
    static constexpr Register kAddress = Register::TransferBuffer;
    uint32_t block = 0;
    uint32_t bufferWidth = 0;
    PixelFormat format = {};

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.block, 32, 14);
        field(self.bufferWidth, 48, 6);
        field(self.format, 56, 6);
    }
};

/// TRXPOS: the top left pixel of the image in that buffer.
struct TransferPosition {
    static constexpr Register kAddress = Register::TransferPosition;
    uint32_t x = 0;
    uint32_t y = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.x, 32, 11);
        field(self.y, 48, 11);
    }
};

/// TRXREG.
struct TransferSize {
    static constexpr Register kAddress = Register::TransferSize;
    uint32_t width = 0;
    uint32_t height = 0;

    static constexpr void Layout(auto& self, auto field)
    {
        field(self.width, 0, 12);
        field(self.height, 32, 12);
    }
};

/// TRXDIR 0: starts a transfer into GS memory.
struct TransferStart {
    static constexpr Register kAddress = Register::TransferStart;
    static constexpr void Layout(auto&, auto) {}
};

}  // namespace host::gs
