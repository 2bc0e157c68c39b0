#pragma once

#include <bit>
#include <cstdint>

// The Graphics Synthesizer's drawing registers, each as a struct of named fields that is laid out
// as the register is: `gs::Scissor{.right = 511, .bottom = 447}`.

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

template <typename T>
concept RegisterValue = sizeof(T) == sizeof(uint64_t) && requires
{
    T::kAddress;
};

template <RegisterValue T>
constexpr uint64_t ToBits(T value)
{
    return std::bit_cast<uint64_t>(value);
}

template <RegisterValue T>
constexpr T FromBits(uint64_t bits)
{
    return std::bit_cast<T>(bits);
}

enum class PrimType : uint32_t { Line = 1, Triangle = 3, TriangleStrip, TriangleFan, Sprite };

/// PRIM: starts a new run of primitives.
struct Prim {
    static constexpr Register kAddress = Register::Prim;
    PrimType type : 3 = {};
    bool gouraud : 1 = false;
    bool textured : 1 = false;
    bool fogged : 1 = false;
    bool blended : 1 = false;
    uint64_t reserved : 1 = 0;
    bool usesUv : 1 = false;  ///< Texel coordinates from UV, rather than S / Q and T / Q.
    Context context : 1 = Context::First;
    uint64_t reserved2 : 54 = 0;
};

struct Rgbaq {
    static constexpr Register kAddress = Register::Rgbaq;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
    float q = 0;
};

struct St {
    static constexpr Register kAddress = Register::St;
    float s = 0;
    float t = 0;
};

struct Uv {
    static constexpr Register kAddress = Register::Uv;
    uint64_t u : 14 = 0;
    uint64_t reserved : 2 = 0;
    uint64_t v : 14 = 0;
    uint64_t reserved2 : 34 = 0;
};

/// XYZ2: adds a vertex. A greater z is nearer.
struct Xyz {
    static constexpr Register kAddress = Register::Xyz;
    uint64_t x : 16 = 0;
    uint64_t y : 16 = 0;
    uint64_t z : 32 = 0;
};

/// XYZF2: adds a vertex with fog, from 0 (all fog) to 255 (clear).
struct Xyzf {
    static constexpr Register kAddress = Register::Xyzf;
    uint64_t x : 16 = 0;
    uint64_t y : 16 = 0;
    uint64_t z : 24 = 0;
    uint64_t fog : 8 = 0;
};

enum class TextureFunction : uint32_t { Modulate, Decal, Highlight, Highlight2 };

/// TEX0: the texture.
struct Tex0 {
    static constexpr Register kAddress = Register::Tex0;
    uint64_t block : 14 = 0;
    uint64_t bufferWidth : 6 = 0;
    PixelFormat format : 6 = PixelFormat::Colour32;
    uint64_t widthLog2 : 4 = 0;
    uint64_t heightLog2 : 4 = 0;
    bool hasAlpha : 1 = false;  ///< TCC; without it the vertex alone gives the alpha.
    TextureFunction function : 2 = TextureFunction::Modulate;
    uint64_t paletteBlock : 14 = 0;
    PixelFormat paletteFormat : 4 = PixelFormat::Colour32;
    uint64_t reserved : 9 = 0;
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
    bool fixedLod : 1 = false;  ///< The level of detail is the offset alone.
    uint64_t reserved : 1 = 0;
    uint64_t lastLevel : 3 = 0;
    bool magnifyLinear : 1 = false;
    MinFilter minify : 3 = MinFilter::Nearest;
    bool automaticMipBases : 1 = false;  ///< Not honoured: the bases come from their registers.
    uint64_t reserved2 : 9 = 0;
    uint64_t lodShift : 2 = 0;
    uint64_t reserved3 : 11 = 0;
    int64_t lodOffset : 12 = 0;
    uint64_t reserved4 : 20 = 0;
};

/// MIPTBP1 and MIPTBP2: where three mipmap levels lie.
template <Register Address>
struct MipBases {
    static constexpr Register kAddress = Address;
    uint64_t firstBlock : 14 = 0;
    uint64_t firstBufferWidth : 6 = 0;
    uint64_t secondBlock : 14 = 0;
    uint64_t secondBufferWidth : 6 = 0;
    uint64_t thirdBlock : 14 = 0;
    uint64_t thirdBufferWidth : 6 = 0;
    uint64_t reserved : 4 = 0;
};
using MipBases1 = MipBases<Register::MipBases1>;  ///< Levels 1 to 3.
using MipBases2 = MipBases<Register::MipBases2>;  ///< Levels 4 to 6.

enum class Wrap : uint32_t { Repeat, Clamp, RegionClamp };

struct Clamp {
    static constexpr Register kAddress = Register::Clamp;
    Wrap wrapU : 2 = Wrap::Repeat;
    Wrap wrapV : 2 = Wrap::Repeat;
    uint64_t minU : 10 = 0;
    uint64_t maxU : 10 = 0;
    uint64_t minV : 10 = 0;
    uint64_t maxV : 10 = 0;
    uint64_t reserved : 20 = 0;
};

/// TEXA: the alpha of 24-bit texels (`alpha0`) and of 16-bit ones, by their alpha bit.
struct TexAlpha {
    static constexpr Register kAddress = Register::TexAlpha;
    uint64_t alpha0 : 8 = 0;
    uint64_t reserved : 24 = 0;
    uint64_t alpha1 : 8 = 0;
    uint64_t reserved2 : 24 = 0;
};

struct TexFlush {
    static constexpr Register kAddress = Register::TexFlush;
    uint64_t reserved = 0;
};

/// XYOFFSET: the position, in 12.4, of the target's top left pixel.
struct XyOffset {
    static constexpr Register kAddress = Register::XyOffset;
    uint64_t x : 16 = 0;
    uint64_t reserved : 16 = 0;
    uint64_t y : 16 = 0;
    uint64_t reserved2 : 16 = 0;
};

/// The first and last column and row that may be drawn.
struct Scissor {
    static constexpr Register kAddress = Register::Scissor;
    uint64_t left : 11 = 0;
    uint64_t reserved : 5 = 0;
    uint64_t right : 11 = 0;
    uint64_t reserved2 : 5 = 0;
    uint64_t top : 11 = 0;
    uint64_t reserved3 : 5 = 0;
    uint64_t bottom : 11 = 0;
    uint64_t reserved4 : 5 = 0;
};

struct FogColour {
    static constexpr Register kAddress = Register::FogColour;
    uint64_t red : 8 = 0;
    uint64_t green : 8 = 0;
    uint64_t blue : 8 = 0;
    uint64_t reserved : 40 = 0;
};

enum class BlendColour : uint32_t { Source, Destination, Zero };
enum class BlendFactor : uint32_t { SourceAlpha, DestinationAlpha, Fixed };

/// ALPHA: a blended pixel is (a - b) * c / 128 + d.
struct Alpha {
    static constexpr Register kAddress = Register::Alpha;
    BlendColour a : 2 = BlendColour::Source;
    BlendColour b : 2 = BlendColour::Source;
    BlendFactor c : 2 = BlendFactor::SourceAlpha;
    BlendColour d : 2 = BlendColour::Source;
    uint64_t reserved : 24 = 0;
    uint64_t fixed : 8 = 0;
    uint64_t reserved2 : 24 = 0;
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
    bool testsAlpha : 1 = false;
    AlphaTest alphaTest : 3 = AlphaTest::Never;
    uint64_t alphaReference : 8 = 0;
    AlphaFail alphaFail : 2 = AlphaFail::Nothing;
    bool testsDestinationAlpha : 1 = false;
    bool destinationAlphaBit : 1 = false;  ///< The top bit that the target's alpha must have.
    bool testsDepth : 1 = false;           ///< Without it depth is neither read nor written.
    DepthTest depthTest : 2 = DepthTest::Never;
    uint64_t reserved : 45 = 0;
};

/// FRAME: the target.
struct Frame {
    static constexpr Register kAddress = Register::Frame;
    static constexpr uint32_t kRgbBits = 0x00ff'ffff;
    static constexpr uint32_t kAlphaBits = 0xff00'0000;
    uint64_t page : 9 = 0;
    uint64_t reserved : 7 = 0;
    uint64_t bufferWidth : 6 = 0;
    uint64_t reserved2 : 2 = 0;
    PixelFormat format : 6 = PixelFormat::Colour32;
    uint64_t reserved3 : 2 = 0;
    uint64_t keptBits : 32 = 0;  ///< FBMSK: the bits of a 32-bit colour that are not written.
};

/// ZBUF: the depth buffer, which is as wide as the target.
struct ZBuffer {
    static constexpr Register kAddress = Register::ZBuffer;
    uint64_t page : 9 = 0;
    uint64_t reserved : 15 = 0;
    PixelFormat format : 6 = PixelFormat::Depth32;
    uint64_t reserved2 : 2 = 0;
    bool readOnly : 1 = false;
    uint64_t reserved3 : 31 = 0;
};

template <Register Address>
struct Switch {
    static constexpr Register kAddress = Address;
    bool on : 1 = false;
    uint64_t reserved : 63 = 0;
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
    uint64_t reserved : 32 = 0;
    uint64_t block : 14 = 0;
    uint64_t reserved2 : 2 = 0;
    uint64_t bufferWidth : 6 = 0;
    uint64_t reserved3 : 2 = 0;
    PixelFormat format : 6 = PixelFormat::Colour32;
    uint64_t reserved4 : 2 = 0;
};

/// TRXPOS: the top left pixel of the image in that buffer.
struct TransferPosition {
    static constexpr Register kAddress = Register::TransferPosition;
    uint64_t reserved : 32 = 0;
    uint64_t x : 11 = 0;
    uint64_t reserved2 : 5 = 0;
    uint64_t y : 11 = 0;
    uint64_t reserved3 : 5 = 0;
};

/// TRXREG.
struct TransferSize {
    static constexpr Register kAddress = Register::TransferSize;
    uint64_t width : 12 = 0;
    uint64_t reserved : 20 = 0;
    uint64_t height : 12 = 0;
    uint64_t reserved2 : 20 = 0;
};

/// TRXDIR 0: starts a transfer into GS memory.
struct TransferStart {
    static constexpr Register kAddress = Register::TransferStart;
    uint64_t reserved = 0;
};

}  // namespace host::gs
