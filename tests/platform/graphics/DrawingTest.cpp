#include "platform/graphics/gs/PixelPipeline.h"
#include "tests/support/graphics/GsScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>

namespace host::gs {
namespace {

using support::GsColour;
using support::GsVertex;
using Pixels = std::vector<uint32_t>;
// Within a test, the name `Test` is its base class.
using TestRegister = gs::Test;

constexpr uint32_t kSize = 128;
constexpr Frame kFrame{.page = 8, .bufferWidth = 2};
constexpr ZBuffer kDepth{.page = 32, .format = PixelFormat::Depth24};
constexpr uint32_t kTextureBlock = 0x1000;
constexpr uint32_t kPaletteBlock = 0x2000;
constexpr Alpha kAdd{BlendColour::Source, BlendColour::Zero, BlendFactor::Fixed,
                     BlendColour::Destination, 128};
constexpr Prim kTexturedSprite{.type = PrimType::Sprite, .textured = true, .usesUv = true};

/// The registers of the `i`th of a run of random draws into a small picture: any blend and tests,
/// and in turn either of two frames, each frame format, a frame mask, each depth format and a depth
/// buffer that is only read.
ContextRegisters MakeRandomContext(std::mt19937& random, int i)
{
    constexpr PixelFormat kFrameFormats[] = {PixelFormat::Colour32, PixelFormat::Colour24,
                                             PixelFormat::Colour16};
    constexpr PixelFormat kDepthFormats[] = {PixelFormat::Depth32, PixelFormat::Depth24};
    const auto bits = [&] { return uint64_t{random()} << 32 | random(); };
    return {
        .scissor = {1, 60, 1, 60},
        .alpha = FromBits<Alpha>(bits()),
        .test = FromBits<gs::Test>(bits()),
        .frame = {i % 2 ? 0u : 4u, 1, kFrameFormats[i % 3], i % 5 ? 0 : uint32_t(random())},
        .zBuffer = {kDepth.page, kDepthFormats[i / 3 % 2], i % 7 == 0},
    };
}

/// Draws a triangle whose first two corners lie on one row, alike in all but place, into two
/// memories: as it is into `shadedDown`, and with its second corner's fog a step on into
/// `shadedAcross`. With fog off that step changes no pixel, but takes the shape to the loop that
/// shades every pixel.
void DrawShadedDownAndAcross(ShapeFiller fill, const Registers& registers,
                             std::array<Vertex, 3> corners, Memory& shadedDown,
                             Memory& shadedAcross)
{
    const uint32_t fog = corners[0].fog;
    for (Memory* memory : {&shadedDown, &shadedAcross}) {
        corners[1].fog = memory == &shadedDown ? fog : (fog + 1) % 256;
        DrawState state(registers, *memory);
        const Primitive primitive{&state, PrimitiveKind::Triangle, corners};
        if (Shape shape; shape.SetUp(primitive, state.scissor)) {
            fill(state, shape);
        }
    }
}

class Drawing : public testing::Test {
protected:
    Drawing() { Start(); }
    ~Drawing() override
    {
        SetRasteriserThreads(0);
        ResetGraphics();
    }

    void Start()
    {
        ResetGraphics();
        script.SetTarget(kFrame, kSize, kSize).Set(kDepth);
    }

    Pixels Read(uint32_t width = kSize, uint32_t height = kSize)
    {
        script.Send();
        return support::ReadGsBuffer(kFrame, width, height);
    }
    uint32_t At(uint32_t x, uint32_t y) { return Read(x + 1, y + 1).back(); }

    /// What lies behind the blended surfaces that `DrawOverRow` draws.
    static constexpr uint32_t kBehind = GsColour(1, 2, 3, 4);
    static constexpr uint32_t kBehindDepth = 5;

    struct Row {
        Pixels colours, depths;
    };

    /// Fills a row of 16 pixels with `kBehind` at `kBehindDepth`, draws over it a blended,
    /// depth-tested triangle through the alpha test given, with texel 0 over the first 8 columns
    /// and texel 1 over the next 8, at depth 10 at the left and `farDepth` at column 32, and reads
    /// the row back.
    Row DrawOverRow(AlphaTest test, uint32_t reference, AlphaFail fail, uint32_t farDepth)
    {
        script.Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::Always})
            .Fill(0, 0, 16, 1, kBehind, kBehindDepth);
        script.Set(kAdd)
            .Set(TestRegister{true, test, reference, fail, false, false, true,
                              DepthTest::GreaterOrEqual})
            .Draw({.type = PrimType::Triangle, .textured = true, .blended = true},
                  {{.x = 0, .y = 0, .z = 10}, {.x = 32, .y = 0, .s = 2, .z = farDepth}, {.y = 32}});
        Pixels colours = Read(16, 1);
        return {std::move(colours), support::ReadGsBuffer({kDepth.page, 2}, 16, 1)};
    }

    /// A 32-bit texture of one row.
    void SetTexture(const Pixels& texels, TextureFunction function = TextureFunction::Decal,
                    bool hasAlpha = true)
    {
        script.Upload({kTextureBlock, 1}, uint32_t(texels.size()), 1, texels);
        script.Set(Tex0{kTextureBlock, 1, PixelFormat::Colour32,
                        uint32_t(std::countr_zero(texels.size())), 0, hasAlpha, function});
    }

    /// A texel to a pixel.
    void DrawTexels(float width, float height, uint32_t colour = GsColour(128, 128, 128, 128))
    {
        script.Draw(kTexturedSprite, {{0, 0, colour, 0.5f, 0.5f},
                                      {width, height, colour, width + 0.5f, height + 0.5f}});
    }

    support::GsScript script;
};

TEST_F(Drawing, TrianglesThatShareEdgesCoverEachPixelOnce)
{
    // A fan around a pixel's own position, with spokes through pixels and between them.
    std::vector<GsVertex> fan = {{60, 60, 1}};
    const float rim[][2] = {{10, 10},  {60, 10},     {83.3f, 10}, {110, 10},
                            {110, 60}, {110, 61.7f}, {110, 110},  {35, 110},
                            {10, 110}, {10, 33.1f},  {10, 10}};
    for (const auto& [x, y] : rim) {
        fan.push_back({x, y, 1});
    }
    script.Set(kAdd).Draw({.type = PrimType::TriangleFan, .blended = true}, fan);
    std::reverse(fan.begin() + 1, fan.end());
    script.Draw({.type = PrimType::TriangleFan, .blended = true}, fan);

    const Pixels pixels = Read();
    for (uint32_t i = 0; i < pixels.size(); ++i) {
        const uint32_t x = i % kSize, y = i / kSize;
        ASSERT_EQ(pixels[i], x >= 10 && x < 110 && y >= 10 && y < 110 ? 2u : 0u) << x << ", " << y;
    }
}

TEST_F(Drawing, HugeTrianglesAreCutToTheScissor)
{
    script.Set(Scissor{3, 100, 5, 70});
    script.Draw({.type = PrimType::Triangle}, {{-1000, -1000}, {3000, -1000}, {-1000, 3000, 7}});
    const Pixels pixels = Read();
    EXPECT_EQ(std::ranges::count(pixels, 7u), 98 * 66);
    EXPECT_EQ(pixels[5 * kSize + 3], 7u);
    EXPECT_EQ(pixels[70 * kSize + 100], 7u);
}

TEST_F(Drawing, StripsShadeAcrossTheirTriangles)
{
    script.Draw({.type = PrimType::TriangleStrip, .gouraud = true},
                {{0, 0, GsColour(0, 0, 9)},
                 {100, 0, GsColour(200, 0, 9)},
                 {0, 50, GsColour(0, 50, 9)},
                 {100, 50, GsColour(200, 50, 9)}});
    EXPECT_EQ(At(10, 5), GsColour(20, 5, 9));
    EXPECT_EQ(At(90, 45), GsColour(180, 45, 9));
}

/// Long enough that the synthesizer's queue of vertices fills and starts again several times.
TEST_F(Drawing, LongStripsDrawTheTrianglesOfEachThreeSuccessiveVertices)
{
    constexpr uint32_t kVertices = 50;
    std::vector<GsVertex> strip;
    for (uint32_t index = 0; index < kVertices; ++index) {
        strip.push_back({float(index * 2), index % 2 ? 120.0f : 4.0f,
                         GsColour(uint8_t(index * 5), uint8_t(255 - index * 3), 9)});
    }
    script.Draw({.type = PrimType::TriangleStrip}, strip);
    const Pixels fromStrip = Read();

    Start();
    std::vector<GsVertex> triangles;
    for (uint32_t index = 2; index < kVertices; ++index) {
        triangles.insert(triangles.end(), {strip[index - 2], strip[index - 1], strip[index]});
    }
    script.Draw({.type = PrimType::Triangle}, triangles);
    const Pixels fromTriangles = Read();

    EXPECT_EQ(fromStrip, fromTriangles);
    // The last triangle has the last vertex's flat colour.
    EXPECT_NE(std::ranges::count(fromStrip, strip.back().colour), 0);
}

TEST_F(Drawing, LinesHaveOnePixelForEachStepOfTheirLongerAxis)
{
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const float angle = degrees * std::numbers::pi_v<float> / 180;
        const float dx = std::round(50 * std::cos(angle)), dy = std::round(50 * std::sin(angle));
        script.Fill(0, 0, kSize, kSize, 0)
            .Draw({.type = PrimType::Line}, {{64, 64}, {64 + dx, 64 + dy, 1}});
        const Pixels pixels = Read();
        EXPECT_EQ(std::ranges::count(pixels, 1u), std::max(std::abs(dx), std::abs(dy))) << degrees;
        for (uint32_t i = 0; i < pixels.size(); ++i) {
            const float offLine = (float(i % kSize) - 64) * dy - (float(i / kSize) - 64) * dx;
            ASSERT_TRUE(!pixels[i] || std::abs(offLine) / std::hypot(dx, dy) <= 0.5f) << degrees;
        }
    }
    script.Draw({.type = PrimType::Line, .gouraud = true},
                {{100, 3, GsColour(200, 0, 0)}, {0, 3, 0}});
    EXPECT_EQ(At(25, 3), GsColour(50, 0, 0));
}

TEST_F(Drawing, DepthTestsCompareWithWhatWasWritten)
{
    const struct {
        DepthTest test;
        uint32_t z;
        bool drawn;
    } cases[] = {
        {DepthTest::GreaterOrEqual, 0xfffffe, true},
        {DepthTest::GreaterOrEqual, 0xfffffd, false},
        {DepthTest::Greater, 0xfffffe, false},
        {DepthTest::Greater, 0xffffff, true},
        {DepthTest::Always, 0, true},
        {DepthTest::Never, 0xffffff, false},
    };
    for (const auto& [test, z, drawn] : cases) {
        script.Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::Always})
            .Fill(0, 0, 1, 1, 1, 0xfffffe);
        script.Set(TestRegister{.testsDepth = true, .depthTest = test}).Fill(0, 0, 1, 1, 2, z);
        EXPECT_EQ(At(0, 0), drawn ? 2u : 1u) << int(test) << " " << z;
    }
}

TEST_F(Drawing, AFailedAlphaTestWritesWhatItsModeAllows)
{
    constexpr uint32_t kOld = GsColour(1, 1, 1, 1);
    constexpr uint32_t kNew = GsColour(2, 2, 2, 64);
    const struct {
        AlphaTest test;
        uint32_t reference;
        AlphaFail fail;
        uint32_t colour, depth;
    } cases[] = {
        {AlphaTest::GreaterOrEqual, 64, AlphaFail::Nothing, kNew, 9},
        {AlphaTest::GreaterOrEqual, 65, AlphaFail::Nothing, kOld, 5},
        {AlphaTest::Greater, 64, AlphaFail::Nothing, kOld, 5},
        {AlphaTest::Less, 64, AlphaFail::Nothing, kOld, 5},
        {AlphaTest::LessOrEqual, 64, AlphaFail::Nothing, kNew, 9},
        {AlphaTest::Equal, 64, AlphaFail::Nothing, kNew, 9},
        {AlphaTest::NotEqual, 64, AlphaFail::DepthOnly, kOld, 9},
        {AlphaTest::Never, 0, AlphaFail::FrameOnly, kNew, 5},
        {AlphaTest::Never, 0, AlphaFail::RgbOnly, GsColour(2, 2, 2, 1), 5},
    };
    for (const auto& [test, reference, fail, colour, depth] : cases) {
        script.Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::Always})
            .Fill(0, 0, 1, 1, kOld, 5);
        script.Set(TestRegister{true, test, reference, fail, false, false, true, DepthTest::Always})
            .Fill(0, 0, 1, 1, kNew, 9);
        EXPECT_EQ(At(0, 0), colour) << int(test);
        EXPECT_EQ(support::ReadGsBuffer({kDepth.page, 2}, 1, 1)[0], depth) << int(test);
    }
}

/// A blended, depth-tested surface keeps what lies behind its clear texels, colour and depth, and
/// blends the rest, whether its depth varies or it is flat.
TEST_F(Drawing, ABlendedSurfaceKeepsWhatLiesBehindTheTexelsThatFailTheAlphaTest)
{
    SetTexture({GsColour(10, 20, 30, 0), GsColour(10, 20, 30, 128)});
    for (const uint32_t farDepth : {3200u, 10u}) {
        const auto [colours, depths] =
            DrawOverRow(AlphaTest::GreaterOrEqual, 64, AlphaFail::Nothing, farDepth);
        for (uint32_t x = 0; x < 16; ++x) {
            const bool passes = x >= 8;
            EXPECT_EQ(colours[x], passes ? GsColour(11, 22, 33, 128) : kBehind)
                << x << " " << farDepth;
            EXPECT_EQ(depths[x] == kBehindDepth, !passes) << x << " " << farDepth;
        }
    }
}

/// Where no alpha can pass the test, every covered pixel of a blended surface takes what its mode
/// writes on a failure: the blended colour, the depth, or the colour but its alpha.
TEST_F(Drawing, ABlendedSurfaceThatNoAlphaPassesWritesWhatAFailureWrites)
{
    SetTexture({GsColour(10, 20, 30, 0), GsColour(10, 20, 30, 128)});
    const struct {
        AlphaTest test;
        uint32_t reference;
        AlphaFail fail;
        bool writesColour, writesAlpha, writesDepth;
    } cases[] = {
        {AlphaTest::Never, 0, AlphaFail::FrameOnly, true, true, false},
        {AlphaTest::Never, 0, AlphaFail::DepthOnly, false, false, true},
        {AlphaTest::Never, 0, AlphaFail::RgbOnly, true, false, false},
        {AlphaTest::Greater, 255, AlphaFail::FrameOnly, true, true, false},
        {AlphaTest::Less, 0, AlphaFail::Nothing, false, false, false},
    };
    for (const uint32_t farDepth : {3200u, 10u}) {
        for (const auto& [test, reference, fail, writesColour, writesAlpha, writesDepth] : cases) {
            const auto [colours, depths] = DrawOverRow(test, reference, fail, farDepth);
            for (uint32_t x = 0; x < 16; ++x) {
                const uint32_t alpha = writesAlpha ? (x >= 8 ? 128 : 0) : 4;
                EXPECT_EQ(colours[x], writesColour ? GsColour(11, 22, 33, alpha) : kBehind)
                    << x << " " << farDepth << " " << int(test) << " " << int(fail);
                EXPECT_EQ(depths[x] != kBehindDepth, writesDepth)
                    << x << " " << farDepth << " " << int(test) << " " << int(fail);
            }
        }
    }
}

/// Tests that only an alpha at an end of the byte passes are still asked, pixel by pixel: a texel
/// of alpha 0 over the first 8 columns, one of 255 over the next 8.
TEST_F(Drawing, AnAlphaTestThatOnlyTheEndsOfTheByteCanPassIsStillAsked)
{
    SetTexture({GsColour(10, 20, 30, 0), GsColour(10, 20, 30, 255)});
    const struct {
        AlphaTest test;
        uint32_t reference;
        bool clearPasses, opaquePasses;
    } cases[] = {
        {AlphaTest::LessOrEqual, 0, true, false},
        {AlphaTest::Less, 1, true, false},
        {AlphaTest::Equal, 0, true, false},
        {AlphaTest::NotEqual, 255, true, false},
        {AlphaTest::GreaterOrEqual, 255, false, true},
        {AlphaTest::Greater, 254, false, true},
        {AlphaTest::Equal, 255, false, true},
        {AlphaTest::NotEqual, 0, false, true},
    };
    for (const uint32_t farDepth : {3200u, 10u}) {
        for (const auto& [test, reference, clearPasses, opaquePasses] : cases) {
            const auto [colours, depths] =
                DrawOverRow(test, reference, AlphaFail::Nothing, farDepth);
            for (uint32_t x = 0; x < 16; ++x) {
                const bool opaque = x >= 8;
                const bool passes = opaque ? opaquePasses : clearPasses;
                EXPECT_EQ(colours[x], passes ? GsColour(11, 22, 33, opaque ? 255 : 0) : kBehind)
                    << x << " " << farDepth << " " << int(test) << " " << reference;
                EXPECT_EQ(depths[x] != kBehindDepth, passes)
                    << x << " " << farDepth << " " << int(test) << " " << reference;
            }
        }
    }
}

TEST_F(Drawing, MasksAndTheDestinationAlphaTestProtectPixels)
{
    script.Fill(0, 0, 1, 1, GsColour(1, 1, 1, 0x7f)).Fill(1, 0, 2, 1, GsColour(1, 1, 1, 0x80));
    script.Set(TestRegister{.testsDestinationAlpha = true,
                            .testsDepth = true,
                            .depthTest = DepthTest::Always},
               Frame{kFrame.page, 2, PixelFormat::Colour32, GsColour(0, 255, 0)},
               ZBuffer{kDepth.page, kDepth.format, true});
    script.Fill(0, 0, 2, 1, GsColour(5, 5, 5, 5), 77);
    EXPECT_EQ(Read(2, 1), (Pixels{GsColour(5, 1, 5, 5), GsColour(1, 1, 1, 0x80)}));
    EXPECT_EQ(support::ReadGsBuffer({kDepth.page, 2}, 1, 1)[0], 0u);
}

/// A frame mask keeps its bits of what lay behind a shaded, filtered, fogged triangle that tests
/// and writes depth, as most of a scene is drawn, and takes the rest from what the triangle draws
/// unmasked. Masks of whole channels and of stray bits are taken through different loops.
TEST_F(Drawing, FrameMasksKeepTheirBitsOfFilteredSurfaces)
{
    constexpr uint32_t kBackground = GsColour(0x12, 0x34, 0x56, 0x78);
    constexpr uint32_t kWidth = 32;
    std::mt19937 random;
    Pixels texels(8);
    std::ranges::generate(texels, std::ref(random));
    SetTexture(texels, TextureFunction::Modulate);
    script.Set(FogColour{10, 200, 30}, Tex1{.magnifyLinear = true, .minify = MinFilter::Linear});
    const auto draw = [&](uint32_t keptBits) {
        script.Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::Always}, kFrame)
            .Fill(0, 0, kWidth, kWidth, kBackground, 0);
        script
            .Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual},
                 Frame{kFrame.page, kFrame.bufferWidth, PixelFormat::Colour32, keptBits})
            .Draw({.type = PrimType::Triangle, .gouraud = true, .textured = true, .fogged = true},
                  {{.x = 1, .colour = GsColour(200, 40, 90, 128), .z = 10, .fog = 0},
                   {.x = 31,
                    .y = 3,
                    .colour = GsColour(30, 250, 60, 20),
                    .s = 1,
                    .z = 90,
                    .fog = 255},
                   {.x = 2,
                    .y = 30,
                    .colour = GsColour(128, 128, 0, 255),
                    .t = 1,
                    .w = 2,
                    .z = 50,
                    .fog = 140}});
        return Read(kWidth, kWidth);
    };
    const Pixels unmasked = draw(0);
    ASSERT_NE(std::ranges::count(unmasked, kBackground), int32_t(unmasked.size()));
    for (const uint32_t keptBits : {0xff00'0000u, 0x00ff'00ffu, 0x0000'ff00u, 0x0f0f'00f0u}) {
        const Pixels masked = draw(keptBits);
        for (size_t i = 0; i < masked.size(); ++i) {
            ASSERT_EQ(masked[i], (unmasked[i] & ~keptBits) | (kBackground & keptBits))
                << std::hex << keptBits << " at " << std::dec << i;
        }
    }
}

TEST_F(Drawing, BlendsByTheGeneralEquation)
{
    using enum BlendColour;
    using enum BlendFactor;
    const struct {
        Alpha alpha;
        bool clamps;
        uint32_t result;
    } cases[] = {
        {{Source, Destination, SourceAlpha, Destination}, true, GsColour(150, 110, 20, 64)},
        {{Source, Destination, DestinationAlpha, Destination}, true, GsColour(125, 155, 30, 64)},
        {{Source, Zero, Fixed, Destination, 128}, true, GsColour(255, 220, 40, 64)},
        {{Source, Zero, Fixed, Destination, 128}, false, GsColour(300 - 256, 220, 40, 64)},
        {{Zero, Source, Fixed, Destination, 128}, true, GsColour(0, 180, 40, 64)},
        {{Destination, Zero, SourceAlpha, Zero}, true, GsColour(50, 100, 20, 64)},
    };
    for (const auto& [alpha, clamps, result] : cases) {
        script.Fill(0, 0, 1, 1, GsColour(100, 200, 40, 32));
        script.Set(alpha, ColourClamp{clamps}).Fill(0, 0, 1, 1, GsColour(200, 20, 0, 64), 0, true);
        EXPECT_EQ(At(0, 0), result) << std::hex << ToBits(alpha);
    }
}

/// Every channel of every pixel by (A - B) * C / 128 + D, rounded down and clamped to a byte or
/// wrapped, for channels at the ends of their range and between: differences of either sign, and
/// factors above 128. Alike from a copy, which tests nothing, and from filtered triangles tested
/// against a depth that they leave as it is, flat or not, with the equations that mix, add and
/// take away by the source's alpha, which such surfaces take most, and with others that differ
/// from those in one term. Runs of four sources, a group of pixels, whose colour or alpha is zero
/// throughout, and runs where all but one are, stand for the clear parts of glows and shadows:
/// adding or taking away a colour of zero leaves the destination's colour as it is, which a group
/// may be taken to do as a whole, and an alpha of zero makes the factor zero.
TEST_F(Drawing, BlendsEachChannelByTheEquationAcrossTheRange)
{
    using enum BlendColour;
    using enum BlendFactor;
    constexpr uint32_t kWidth = 64;
    std::mt19937 random;
    const uint32_t extremes[] = {0, 1, 127, 128, 129, 254, 255};
    const auto makeColours = [&](int salt) {
        Pixels colours(kWidth);
        for (uint32_t i = 0; i < kWidth; ++i) {
            const auto channel = [&](int which) {
                return (i + which + salt) % 3 == 0 ? random() % 256 : extremes[random() % 7];
            };
            colours[i] = GsColour(channel(0), channel(1), channel(2), channel(3));
        }
        return colours;
    };
    // Kinds of run in turn: as it is, colour cleared, alpha cleared, and either cleared but for
    // one channel of one source.
    const auto clearInRuns = [&](Pixels colours) {
        constexpr uint32_t kRun = 4;
        for (uint32_t start = 0; start < kWidth; start += kRun) {
            const uint32_t kind = start / kRun % 5;
            const uint32_t cleared = kind == 0 ? 0 : kind % 2 ? 0x00ff'ffff : 0xff00'0000;
            const uint32_t kept = kind >= 3 ? start + random() % kRun : kWidth;
            const uint32_t keptShift = kind == 3 ? random() % 3 * 8 : 24;
            for (uint32_t x = start; x < start + kRun; ++x) {
                colours[x] &= ~cleared;
                // The least and the greatest bit of a byte.
                colours[x] |= x == kept ? (random() % 2 ? 1u : 128u) << keptShift : 0;
            }
        }
        return colours;
    };
    const auto expect = [](const Alpha& alpha, bool clamps, uint32_t source, uint32_t target) {
        const auto pick = [&](BlendColour choice) {
            return choice == Source ? source : choice == Destination ? target : 0;
        };
        const int32_t factor = alpha.c == SourceAlpha        ? int32_t(source >> 24)
                               : alpha.c == DestinationAlpha ? int32_t(target >> 24)
                                                             : int32_t(alpha.fixed);
        uint32_t result = source & 0xff00'0000;
        for (int shift = 0; shift < 24; shift += 8) {
            const auto channel = [&](BlendColour choice) {
                return int32_t(pick(choice) >> shift & 0xff);
            };
            // Rounded down, as an arithmetic shift does.
            const int32_t scaled = (channel(alpha.a) - channel(alpha.b)) * factor;
            const int32_t value = int32_t(std::floor(scaled / 128.0)) + channel(alpha.d);
            result |= uint32_t(clamps ? std::clamp(value, 0, 255) : value & 0xff) << shift;
        }
        return result;
    };
    const Alpha blends[] = {
        {Source, Destination, SourceAlpha, Destination},
        {Source, Zero, SourceAlpha, Destination},
        {Zero, Source, SourceAlpha, Destination},
        {Source, Zero, SourceAlpha, Source},
        {Zero, Source, Fixed, Destination, 90},
        {Destination, Zero, SourceAlpha, Destination},
        {Source, Destination, DestinationAlpha, Destination},
        {Destination, Source, DestinationAlpha, Source},
        {Source, Zero, Fixed, Destination, 255},
        {Zero, Destination, Fixed, Source, 200},
        {Source, Destination, Fixed, Zero, 129},
    };
    enum class Way { Copy, FlatTriangles, Triangles };
    // Texels on the pixels' centres, which filtering gives as they are.
    const auto draw = [&](Way way) {
        const Prim prim{.type = way == Way::Copy ? PrimType::Sprite : PrimType::TriangleStrip,
                        .textured = true,
                        .blended = true,
                        .usesUv = true};
        if (way == Way::Copy) {
            script.Draw(prim, {{0, 0, GsColour(128, 128, 128, 128), 0.5f, 0.5f},
                               {kWidth, 1, GsColour(128, 128, 128, 128), kWidth + 0.5f, 1.5f}});
            return;
        }
        const uint32_t farDepth = way == Way::Triangles ? 1000 : 10;
        script.Draw(prim, {{.x = 0, .y = 0, .s = 0.5f, .t = 0.5f, .z = 10},
                           {.x = kWidth, .y = 0, .s = kWidth + 0.5f, .t = 0.5f, .z = farDepth},
                           {.x = 0, .y = 1, .s = 0.5f, .t = 1.5f, .z = 10},
                           {.x = kWidth, .y = 1, .s = kWidth + 0.5f, .t = 1.5f, .z = farDepth}});
    };
    for (const Way way : {Way::Copy, Way::FlatTriangles, Way::Triangles}) {
        for (const Alpha& alpha : blends) {
            for (const bool clamps : {true, false}) {
                const Pixels targets = makeColours(0);
                const Pixels sources = clearInRuns(makeColours(1));
                script.Set(TestRegister{}, Tex1{}, kDepth);
                SetTexture(targets);
                DrawTexels(kWidth, 1);
                SetTexture(sources);
                script.Set(alpha, ColourClamp{clamps});
                if (way != Way::Copy) {
                    script.Set(
                        Tex1{.magnifyLinear = true, .minify = MinFilter::Linear},
                        TestRegister{.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual},
                        ZBuffer{kDepth.page, kDepth.format, true});
                }
                draw(way);
                const Pixels blended = Read(kWidth, 1);
                for (uint32_t x = 0; x < kWidth; ++x) {
                    ASSERT_EQ(blended[x], expect(alpha, clamps, sources[x], targets[x]))
                        << int(way) << " " << std::hex << ToBits(alpha) << " " << clamps << " "
                        << sources[x] << " " << targets[x];
                }
            }
        }
    }
}

/// With an alpha of 128 throughout, (Cs - Cd) * As / 128 + Cd leaves the source as it is, below and
/// above the destination alike; any other alpha mixes.
TEST_F(Drawing, ACopyThatBlendsAtFullAlphaGivesTheSource)
{
    using enum BlendColour;
    const Pixels texels = {GsColour(10, 250, 0, 0), GsColour(255, 0, 90, 0)};
    const uint32_t background = GsColour(200, 20, 90, 7);
    const auto blend = [](uint32_t source, uint32_t alpha) {
        uint32_t result = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const int32_t from = int32_t(source >> shift & 0xff);
            const int32_t to = int32_t(background >> shift & 0xff);
            result |= uint32_t((from - to) * int32_t(alpha) / 128 + to) << shift;
        }
        return result;
    };
    SetTexture(texels, TextureFunction::Modulate, /*hasAlpha=*/false);
    for (const uint32_t alpha : {128u, 64u}) {
        script.Fill(0, 0, 2, 1, background);
        script.Set(Alpha{Source, Destination, BlendFactor::SourceAlpha, Destination});
        const uint32_t colour = GsColour(128, 128, 128, alpha);
        script.Draw({.type = PrimType::Sprite, .textured = true, .blended = true, .usesUv = true},
                    {{0, 0, colour, 0.5f, 0.5f}, {2, 1, colour, 2.5f, 1.5f}});
        EXPECT_EQ(Read(2, 1), (Pixels{blend(texels[0], alpha), blend(texels[1], alpha)})) << alpha;
    }
}

TEST_F(Drawing, FogGoesFromItsColourToNone)
{
    script.Set(FogColour{0, 200, 0});
    for (const auto& [fog, result] : {std::pair{255u, GsColour(200, 0, 0, 9)},
                                      {64u, GsColour(50, 150, 0, 9)},
                                      {0u, GsColour(0, 200, 0, 9)}}) {
        script.Draw({.type = PrimType::Sprite, .fogged = true},
                    {{}, {.x = 1, .y = 1, .colour = GsColour(200, 0, 0, 9), .fog = fog}});
        EXPECT_EQ(At(0, 0), result) << fog;
    }
}

/// The same over a textured triangle that tests and writes depth, as most of a scene is drawn, with
/// its fog the same at every corner: 254 already takes the colour a little way towards the fog's.
TEST_F(Drawing, FogGoesFromItsColourToNoneOverTexturedSurfaces)
{
    constexpr uint32_t kTexel = GsColour(200, 0, 0, 9);
    SetTexture({kTexel});
    script.Set(FogColour{0, 200, 0})
        .Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual});
    for (const auto& [fog, result] : {std::pair{255u, kTexel},
                                      {254u, GsColour(199, 0, 0, 9)},
                                      {64u, GsColour(50, 150, 0, 9)},
                                      {0u, GsColour(0, 200, 0, 9)}}) {
        // Depths that vary, so that the triangle is not drawn as a flat shape.
        script.Draw({.type = PrimType::Triangle, .textured = true, .fogged = true},
                    {{.x = 0, .y = 0, .z = 0, .fog = fog},
                     {.x = 16, .y = 0, .z = 1600, .fog = fog},
                     {.x = 0, .y = 16, .z = 3200, .fog = fog}});
        EXPECT_EQ(At(2, 2), result) << fog;
    }
}

TEST_F(Drawing, ReadsEveryTexelFormatBackAsItWasSent)
{
    constexpr uint32_t kWidth = 128, kHeight = 64, kCount = kWidth * kHeight;
    std::mt19937 random;
    std::vector<uint8_t> data(kCount * 4);
    std::ranges::generate(data, std::ref(random));
    Pixels palette(256);
    std::ranges::generate(palette, std::ref(random));
    const auto from16 = [](uint32_t bits) {
        return GsColour(bits % 32 * 8, bits / 32 % 32 * 8, bits / 1024 % 32 * 8,
                        bits / 0x8000 % 2 ? 0x22 : 0x11);
    };
    // Entries 8 to 15 and 16 to 23 of every 32 change places in a large palette.
    const auto swapped = [](uint32_t i) {
        return i % 32 / 8 == 1 ? i + 8 : i % 32 / 8 == 2 ? i - 8 : i;
    };
    const std::vector<uint16_t> shortPalette(palette.begin(), palette.end());

    using enum PixelFormat;
    const struct {
        PixelFormat format, paletteFormat;
        std::function<uint32_t(uint32_t)> texel;
    } cases[] = {
        {Colour32,
         {},
         [&](uint32_t i) {
             return GsColour(data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]);
         }},
        {Colour24,
         {},
         [&](uint32_t i) { return GsColour(data[i * 3], data[i * 3 + 1], data[i * 3 + 2], 0x11); }},
        {Colour16, {}, [&](uint32_t i) { return from16(data[i * 2] | data[i * 2 + 1] << 8); }},
        {Indexed8, Colour32, [&](uint32_t i) { return palette[swapped(data[i])]; }},
        {Indexed8, Colour16, [&](uint32_t i) { return from16(palette[swapped(data[i])]); }},
        {Indexed4, Colour32,
         [&](uint32_t i) { return palette[i % 2 ? data[i / 2] / 16 : data[i / 2] % 16]; }},
    };
    for (const auto& [format, paletteFormat, texel] : cases) {
        const uint32_t columns = format == Indexed4 ? 8 : 16;
        if (paletteFormat == Colour16) {
            script.Upload({kPaletteBlock, 1, Colour16}, columns, 16, shortPalette);
        } else {
            script.Upload({kPaletteBlock, 1}, columns, 16, palette);
        }
        script.Upload({kTextureBlock + 3, 2, format}, kWidth, kHeight, data);
        script.Set(TexAlpha{0x11, 0x22},
                   Tex0{kTextureBlock + 3, 2, format, 7, 6, true, TextureFunction::Modulate,
                        kPaletteBlock, paletteFormat});
        DrawTexels(kWidth, kHeight);
        const Pixels pixels = Read(kWidth, kHeight);
        for (uint32_t i = 0; i < kCount; ++i) {
            ASSERT_EQ(pixels[i], texel(i)) << "format " << int(format) << ", texel " << i;
        }
    }
}

/// Images come again as they were, or with a few texels changed: each upload is seen, in
/// whichever block of whichever band it changes a texel, and one that changes nothing too.
TEST_F(Drawing, SamplesEachUploadOfAnImageOfWholeBlocks)
{
    constexpr uint32_t kWidth = 64;
    constexpr uint32_t kHeight = 32;
    Pixels texels(kWidth * kHeight);
    std::iota(texels.begin(), texels.end(), 1);
    const auto uploadAndDraw = [&] {
        script.Upload({kTextureBlock, 1}, kWidth, kHeight, texels);
        script.Set(Tex0{kTextureBlock, 1, PixelFormat::Colour32, 6, 5, true});
        DrawTexels(kWidth, kHeight);
        return Read(kWidth, kHeight);
    };
    EXPECT_EQ(uploadAndDraw(), texels);
    // The first and last texels, the last column of a block, and the first of the last band.
    for (const uint32_t changed : {0u, kWidth * kHeight - 1, 7u, kWidth * 24 + 8}) {
        texels[changed] += 1000;
        EXPECT_EQ(uploadAndDraw(), texels) << changed;
        EXPECT_EQ(uploadAndDraw(), texels) << changed;
    }
}

TEST_F(Drawing, CombinesTexelAndVertexByTheTextureFunction)
{
    constexpr uint32_t kVertex = GsColour(64, 255, 128, 32);
    // Modulating by full colour keeps the texel, or its colour with the vertex's alpha.
    constexpr uint32_t kFull = GsColour(128, 128, 128, 128);
    constexpr uint32_t kFullButAlpha = GsColour(128, 128, 128, 32);
    constexpr uint32_t kBrightAlpha = GsColour(64, 255, 128, 200);
    const struct {
        TextureFunction function;
        bool hasAlpha;
        uint32_t vertex;
        uint32_t result;
    } cases[] = {
        {TextureFunction::Modulate, true, kVertex, GsColour(50, 255, 10, 20)},
        {TextureFunction::Modulate, false, kVertex, GsColour(50, 255, 10, 32)},
        {TextureFunction::Modulate, true, kFull, GsColour(100, 200, 10, 80)},
        {TextureFunction::Modulate, false, kFullButAlpha, GsColour(100, 200, 10, 32)},
        {TextureFunction::Modulate, true, kFullButAlpha, GsColour(100, 200, 10, 20)},
        {TextureFunction::Decal, true, kVertex, GsColour(100, 200, 10, 80)},
        {TextureFunction::Highlight, true, kVertex, GsColour(82, 255, 42, 112)},
        {TextureFunction::Highlight2, true, kVertex, GsColour(82, 255, 42, 80)},
        {TextureFunction::Highlight, false, kVertex, GsColour(82, 255, 42, 32)},
        {TextureFunction::Highlight2, false, kVertex, GsColour(82, 255, 42, 32)},
        // The highlight saturates each channel, the alpha's sum too.
        {TextureFunction::Highlight, true, kBrightAlpha, GsColour(250, 255, 210, 255)},
        {TextureFunction::Highlight2, true, kBrightAlpha, GsColour(250, 255, 210, 80)},
    };
    for (const auto& [function, hasAlpha, vertex, result] : cases) {
        SetTexture({GsColour(100, 200, 10, 80)}, function, hasAlpha);
        DrawTexels(1, 1, vertex);
        EXPECT_EQ(At(0, 0), result) << int(function) << ", " << std::hex << vertex;
    }
}

TEST_F(Drawing, WrapsAndFiltersTexels)
{
    SetTexture({0, 40, 80, 120});
    const struct {
        Clamp clamp;
        bool linear;
        Pixels row;
    } cases[] = {
        {{Wrap::Repeat}, false, {80, 120, 0, 40, 80, 120, 0, 40}},
        {{Wrap::Clamp}, false, {0, 0, 0, 40, 80, 120, 120, 120}},
        {{Wrap::RegionClamp, Wrap::Repeat, 1, 2}, false, {40, 40, 40, 40, 80, 80, 80, 80}},
        {{Wrap::Repeat}, true, {60, 100, 60, 20, 60, 100, 60, 20}},
        {{Wrap::Clamp}, true, {0, 0, 0, 20, 60, 100, 120, 120}},
    };
    for (const auto& [clamp, linear, row] : cases) {
        script.Set(clamp, Tex1{.magnifyLinear = linear});
        script.Draw({.type = PrimType::Sprite, .textured = true},
                    {{.s = -0.5f}, {.x = 8, .y = 1, .s = 1.5f}});
        EXPECT_EQ(Read(8, 1), row);
    }
}

TEST_F(Drawing, FiltersSpritesAtAnyStepAndOffset)
{
    // Wider than a page and taller than the rows that a vector holds, starting and ending within
    // groups of pixels, whose neighbours must keep their colour. The texture's rows are longer than
    // the sprite, so that copies need not wrap.
    constexpr Frame kWide{.page = 8, .bufferWidth = 5};
    constexpr uint32_t kLeft = 3, kTop = 1, kWidth = 294, kHeight = 21;
    constexpr uint32_t kTexelColumns = 512, kTexelRows = 16;
    constexpr uint32_t kAreaWidth = kLeft + kWidth + 5, kAreaHeight = kTop + kHeight + 2;
    constexpr uint32_t kBackground = GsColour(1, 2, 3, 4);
    std::mt19937 random;
    Pixels texels(kTexelColumns * kTexelRows);
    std::ranges::generate(texels, std::ref(random));
    script.Upload({kTextureBlock, kTexelColumns / 64}, kTexelColumns, kTexelRows, texels);
    script.Set(Tex1{.magnifyLinear = true, .minify = MinFilter::Linear}, Clamp{Wrap::Repeat});
    script.SetTarget(kWide, kAreaWidth, kAreaHeight);

    // The texel coordinate of a pixel's first texel, and the weight of the next, by the rule.
    const auto split = [](float position) {
        const auto fixed = int32_t(std::lround(position * kFixedOne)) - kFixedOne / 2;
        return std::pair{uint32_t(fixed >> kFractionBits), fixed & (kFixedOne - 1)};
    };
    const auto mix = [](uint32_t from, uint32_t to, int32_t weight) {
        uint32_t mixed = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t a = from >> shift & 0xff, b = to >> shift & 0xff;
            mixed |= (a * (kFixedOne - weight) + b * weight) >> kFractionBits << shift;
        }
        return mixed;
    };
    // Steps and starts in texels: copies (on the texels, between two rows, of every second row
    // between two), stretches, shrinks and mirrors.
    const struct {
        float stepU, startU, stepV, startV;
    } cases[] = {
        {1, 0.5f, 1, 0.5f},     {1, 0.5f, 1, 1},     {1, 0.5f, 2, 1},       {1, 0.75f, 1, 0.5f},
        {0.75f, 0.3125f, 2, 3}, {2, 0, 0.5f, 0.25f}, {-1, 300.5f, 1, 0.5f},
    };
    // Both keep the texels as they are: one by its rule, the other by modulating by full colour.
    for (int i = 0; i < 2 * int(std::size(cases)); ++i) {
        const auto [stepU, startU, stepV, startV] = cases[i / 2];
        const TextureFunction function = i % 2 ? TextureFunction::Modulate : TextureFunction::Decal;
        script.Set(
            Tex0{kTextureBlock, kTexelColumns / 64, PixelFormat::Colour32, 9, 4, true, function});
        script.Fill(0, 0, kAreaWidth, kAreaHeight, kBackground);
        script.Draw({.type = PrimType::Sprite, .textured = true, .usesUv = true},
                    {{kLeft, kTop, GsColour(128, 128, 128, 128), startU, startV},
                     {kLeft + kWidth, kTop + kHeight, GsColour(128, 128, 128, 128),
                      startU + stepU * kWidth, startV + stepV * kHeight}});
        script.Send();
        const Pixels pixels = support::ReadGsBuffer(kWide, kAreaWidth, kAreaHeight);
        for (uint32_t y = 0; y < kAreaHeight; ++y) {
            const auto [top, down] = split(startV + stepV * (float(y) - kTop));
            for (uint32_t x = 0; x < kAreaWidth; ++x) {
                const auto [left, across] = split(startU + stepU * (float(x) - kLeft));
                const auto at = [&](uint32_t row, uint32_t column) {
                    return texels[row % kTexelRows * kTexelColumns + column % kTexelColumns];
                };
                const bool inside =
                    x >= kLeft && x < kLeft + kWidth && y >= kTop && y < kTop + kHeight;
                const uint32_t expected =
                    inside ? mix(mix(at(top, left), at(top, left + 1), across),
                                 mix(at(top + 1, left), at(top + 1, left + 1), across), down)
                           : kBackground;
                ASSERT_EQ(pixels[y * kAreaWidth + x], expected)
                    << "step " << stepU << ", " << stepV << ", function " << int(function)
                    << ", pixel " << x << ", " << y;
            }
        }
    }
}

TEST_F(Drawing, CopiesTexelsOntoPixelsAndFieldsAsTheMeanOfTwoRows)
{
    // Strips narrower than a band, side by side, whose edges and texels lie within groups, over
    // more rows than a band, drawn without depth as the display's copy is.
    constexpr uint32_t kTexelColumns = 64, kTexelRows = 128;
    constexpr uint32_t kTop = 1, kBottom = 45, kAreaWidth = 60, kAreaHeight = kBottom + 2;
    constexpr uint32_t kBackground = GsColour(1, 2, 3, 4);
    constexpr struct {
        uint32_t left, right, firstColumn;
    } kStrips[] = {{1, 14, 5}, {14, 46, 0}, {46, 53, 30}};
    std::mt19937 random;
    Pixels texels(kTexelColumns * kTexelRows);
    std::ranges::generate(texels, std::ref(random));
    script.Upload({kTextureBlock, kTexelColumns / 64}, kTexelColumns, kTexelRows, texels);
    script.Set(Tex1{.magnifyLinear = true, .minify = MinFilter::Linear}, Clamp{Wrap::Repeat});
    script.Set(ZBuffer{kDepth.page, kDepth.format, true});

    const auto mean = [](uint32_t a, uint32_t b) {
        uint32_t mixed = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            mixed |= ((a >> shift & 0xff) + (b >> shift & 0xff)) / 2 << shift;
        }
        return mixed;
    };
    // A decal and modulating by full colour keep the texels; without the texture's alpha, the
    // vertex's is taken.
    constexpr TextureFunction kModulate = TextureFunction::Modulate;
    constexpr TextureFunction kDecal = TextureFunction::Decal;
    const struct {
        bool field, hasAlpha;
        TextureFunction function;
    } cases[] = {{false, true, kModulate}, {true, true, kModulate}, {false, false, kModulate},
                 {true, false, kModulate}, {false, false, kDecal},  {true, true, kDecal}};
    constexpr uint32_t kVertexAlpha = 0x40;
    for (const auto [field, hasAlpha, function] : cases) {
        script.Set(Tex0{kTextureBlock, kTexelColumns / 64, PixelFormat::Colour32, 6, 7, hasAlpha,
                        function});
        script.Fill(0, 0, kAreaWidth, kAreaHeight, kBackground);
        const float stepV = field ? 2 : 1;
        const float startV = field ? 1 : 0.5f;
        const uint32_t grey = function == kDecal ? 16 : 128;
        const uint32_t colour = GsColour(grey, grey, grey, hasAlpha ? 128 : kVertexAlpha);
        for (const auto& strip : kStrips) {
            const float startU = float(strip.firstColumn) + 0.5f;
            script.Draw(kTexturedSprite, {{float(strip.left), kTop, colour, startU, startV},
                                          {float(strip.right), kBottom, colour,
                                           startU + float(strip.right - strip.left),
                                           startV + stepV * float(kBottom - kTop)}});
        }
        const Pixels pixels = Read(kAreaWidth, kAreaHeight);
        for (uint32_t y = 0; y < kAreaHeight; ++y) {
            for (uint32_t x = 0; x < kAreaWidth; ++x) {
                uint32_t expected = kBackground;
                for (const auto& strip : kStrips) {
                    if (x < strip.left || x >= strip.right || y < kTop || y >= kBottom) {
                        continue;
                    }
                    const uint32_t column = strip.firstColumn + x - strip.left;
                    const auto at = [&](uint32_t row) {
                        return texels[row * kTexelColumns + column];
                    };
                    expected =
                        field ? mean(at(2 * (y - kTop)), at(2 * (y - kTop) + 1)) : at(y - kTop);
                    if (!hasAlpha) {
                        expected = (expected & 0xffffff) | kVertexAlpha << 24;
                    }
                }
                ASSERT_EQ(pixels[y * kAreaWidth + x], expected)
                    << "field " << field << ", alpha " << hasAlpha << ", function " << int(function)
                    << ", pixel " << x << ", " << y;
            }
        }
    }
}

/// A copy takes its texture as it was when the copy was sent, whatever is drawn into the texture
/// or uploaded over it after, and a state that copies a texture takes the same texels where it also
/// draws it scaled. The first copy's rows lie in a later band than the texture's.
TEST_F(Drawing, CopiesTakeTheirTextureAsItWasWhenSent)
{
    constexpr uint32_t kTexels = 64;
    constexpr uint32_t kBackground = GsColour(1, 2, 3, 4);
    constexpr uint32_t kDrawn = GsColour(9, 8, 7, 6);
    const Frame texture{kTextureBlock / kBlocksPerPage, 1};
    std::mt19937 random;
    Pixels before(kTexels * kTexels), after(kTexels * kTexels);
    std::ranges::generate(before, std::ref(random));
    std::ranges::generate(after, std::ref(random));
    const auto sprite = [](float x, float y, float width, float height, float scaleU) {
        return std::vector<GsVertex>{
            {.x = x, .y = y, .s = 0.5f, .t = 0.5f},
            {.x = x + width, .y = y + height, .s = 0.5f + scaleU * width, .t = 0.5f + height}};
    };
    for (const uint32_t threads : {1u, 4u}) {
        Start();
        SetRasteriserThreads(threads);
        script.SetTarget(texture, kTexels, kTexels, Context::Second);
        script.Upload({kTextureBlock, 1}, kTexels, kTexels, before);
        script.Fill(0, 0, kSize, kSize, kBackground);
        script.Set(
            Tex0{kTextureBlock, 1, PixelFormat::Colour32, 6, 6, true, TextureFunction::Decal},
            Tex1{.magnifyLinear = true, .minify = MinFilter::Linear},
            Clamp{Wrap::Clamp, Wrap::Clamp});
        script.Draw(kTexturedSprite, sprite(0, 64, 64, 64, 1));
        script.Draw({.type = PrimType::Sprite, .context = Context::Second},
                    {{}, {.x = kTexels, .y = kTexels, .colour = kDrawn}});
        script.Draw(kTexturedSprite, sprite(64, 0, 64, 64, 1));
        script.Upload({kTextureBlock, 1}, kTexels, kTexels, after);
        std::vector<GsVertex> sprites = sprite(64, 64, 64, 64, 1);
        for (const auto& more : {sprite(0, 0, 32, 32, 2), sprite(32, 0, 32, 32, 1)}) {
            sprites.insert(sprites.end(), more.begin(), more.end());
        }
        script.Draw(kTexturedSprite, sprites);

        const Pixels pixels = Read();
        for (uint32_t y = 0; y < kSize; ++y) {
            for (uint32_t x = 0; x < kSize; ++x) {
                const bool left = x < kTexels, top = y < kTexels;
                const uint32_t expected = !top && left   ? before[(y - kTexels) * kTexels + x]
                                          : top && !left ? kDrawn
                                          : !top && !left
                                              ? after[(y - kTexels) * kTexels + x - kTexels]
                                          : y >= 32 ? kBackground
                                          : x < 32  ? after[y * kTexels + 2 * x]
                                                    : after[y * kTexels + x - 32];
                ASSERT_EQ(pixels[y * kSize + x], expected)
                    << threads << " threads, pixel " << x << ", " << y;
            }
        }
    }
}

TEST_F(Drawing, FiltersShadedTrianglesWhoseTexelsLieOnThePixels)
{
    // Shaded, so that they are drawn as triangles rather than as flat shapes; the decal keeps the
    // texels' colours whatever the vertices'.
    constexpr uint32_t kTexelColumns = 64, kTexelRows = 16;
    constexpr uint32_t kLeft = 3, kTop = 1, kWidth = 40, kHeight = 10;
    std::mt19937 random;
    Pixels texels(kTexelColumns * kTexelRows);
    std::ranges::generate(texels, std::ref(random));
    script.Upload({kTextureBlock, kTexelColumns / 64}, kTexelColumns, kTexelRows, texels);
    script.Set(Tex0{kTextureBlock, kTexelColumns / 64, PixelFormat::Colour32, 6, 4, true,
                    TextureFunction::Decal},
               Tex1{.magnifyLinear = true, .minify = MinFilter::Linear}, Clamp{Wrap::Repeat});
    const auto at = [&](uint32_t row, uint32_t column) {
        return texels[row % kTexelRows * kTexelColumns + column % kTexelColumns];
    };
    const auto half = [](uint32_t from, uint32_t to) {
        uint32_t mixed = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            mixed |= ((from >> shift & 0xff) + (to >> shift & 0xff)) / 2 << shift;
        }
        return mixed;
    };
    // On the texels, halfway between two columns, and halfway between two rows.
    const struct {
        float startU, startV;
        bool acrossHalf, downHalf;
    } cases[] = {{0.5f, 0.5f, false, false}, {1, 0.5f, true, false}, {0.5f, 1, false, true}};
    for (const auto& [startU, startV, acrossHalf, downHalf] : cases) {
        const auto corner = [&](uint32_t x, uint32_t y, uint32_t colour) {
            return GsVertex{float(x), float(y), colour, startU + float(x - kLeft),
                            startV + float(y - kTop)};
        };
        script.Draw(
            {.type = PrimType::TriangleStrip, .gouraud = true, .textured = true, .usesUv = true},
            {corner(kLeft, kTop, GsColour(10, 20, 30, 40)),
             corner(kLeft + kWidth, kTop, GsColour(200, 20, 30, 40)),
             corner(kLeft, kTop + kHeight, GsColour(10, 220, 30, 40)),
             corner(kLeft + kWidth, kTop + kHeight, GsColour(10, 20, 230, 90))});
        const Pixels pixels = Read();
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const auto row = [&](uint32_t r) {
                    return acrossHalf ? half(at(r, x), at(r, x + 1)) : at(r, x);
                };
                const uint32_t expected = downHalf ? half(row(y), row(y + 1)) : row(y);
                ASSERT_EQ(pixels[(kTop + y) * kSize + kLeft + x], expected)
                    << startU << ", " << startV << ", pixel " << x << ", " << y;
            }
        }
    }
}

TEST_F(Drawing, TexturesFollowPerspective)
{
    Pixels ramp(64);
    std::iota(ramp.begin(), ramp.end(), 0);
    SetTexture(ramp);
    script.Draw({.type = PrimType::TriangleStrip, .textured = true},
                {{0, 0}, {0, 8}, {.x = 128, .s = 1, .w = 3}, {.x = 128, .y = 8, .s = 1, .w = 3}});
    const Pixels row = Read(kSize, 1);
    for (uint32_t x = 0; x < kSize; ++x) {
        const double along = x / 128.0;
        EXPECT_NEAR(row[x] + 0.5, 64 * (along / 3) / (1 - along + along / 3), 0.51) << x;
    }
}

TEST_F(Drawing, ChoosesMipmapLevelsByDistance)
{
    // Each level is one block of one colour: 40 times its number.
    for (uint32_t level = 0; level < 5; ++level) {
        const uint32_t width = std::max(8u >> level, 1u);
        script.Upload({kTextureBlock + level, 1}, width, width, Pixels(width * width, level * 40));
    }
    script.Set(Tex0{kTextureBlock, 1, PixelFormat::Colour32, 3, 3, true, TextureFunction::Decal},
               MipBases1{kTextureBlock + 1, 1, kTextureBlock + 2, 1, kTextureBlock + 3, 1},
               MipBases2{kTextureBlock + 4, 1});
    const auto drawRow = [&](MinFilter filter, float farW) {
        script.Set(Tex1{.lastLevel = 4, .minify = filter, .lodOffset = -16});
        script.Draw({.type = PrimType::TriangleStrip, .textured = true},
                    {{0, 0}, {0, 8}, {.x = 128, .w = farW}, {.x = 128, .y = 8, .w = farW}});
        return Read(kSize, 1);
    };
    const Pixels stepped = drawRow(MinFilter::LinearMipNearest, 64);
    const Pixels smooth = drawRow(MinFilter::NearestMipLinear, 64);
    for (uint32_t x = 0; x < kSize; ++x) {
        const double lod = std::clamp(-std::log2(1 - x / 128.0 * 63 / 64) - 1, 0.0, 4.0);
        EXPECT_EQ(stepped[x] % 40, 0u);
        EXPECT_NEAR(stepped[x], lod * 40, 21) << x;
        EXPECT_NEAR(smooth[x], lod * 40, 2) << x;
    }
    script.Draw({.type = PrimType::Sprite, .textured = true}, {{.w = 8}, {.x = 1, .y = 1, .w = 8}});
    EXPECT_EQ(At(0, 0), 80u);
}

/// A shaded triangle that lies within one level samples that level's texels, each level a texture
/// of its own size that repeats: the first level, and those after it, by either filter within a
/// level.
TEST_F(Drawing, SamplesTheTexelsOfTheLevelThatAShapeLiesWithin)
{
    constexpr uint32_t kLevels = 4;
    constexpr uint32_t kWidthLog2 = 5;
    constexpr uint32_t kWidth = 16, kHeight = 8;
    std::mt19937 random;
    std::array<Pixels, kLevels> levels;
    const auto levelBlock = [](uint32_t level) { return kTextureBlock + level * kBlocksPerPage; };
    for (uint32_t level = 0; level < kLevels; ++level) {
        const uint32_t side = (1u << kWidthLog2) >> level;
        levels[level].resize(side * side);
        std::ranges::generate(levels[level], std::ref(random));
        script.Upload({levelBlock(level), 1}, side, side, levels[level]);
    }
    script.Set(Tex0{kTextureBlock, 1, PixelFormat::Colour32, kWidthLog2, kWidthLog2, true,
                    TextureFunction::Decal},
               MipBases1{levelBlock(1), 1, levelBlock(2), 1, levelBlock(3), 1},
               Clamp{Wrap::Repeat});
    for (const bool linear : {false, true}) {
        for (uint32_t level = 0; level < kLevels; ++level) {
            // A fixed level of detail of the level's number, and each pixel on a texel's centre
            // there, which either filter takes as it is.
            script.Set(
                Tex1{.fixedLod = true,
                     .lastLevel = kLevels - 1,
                     .magnifyLinear = linear,
                     .minify = linear ? MinFilter::LinearMipNearest : MinFilter::NearestMipNearest,
                     .lodOffset = int32_t(level * 16)});
            const float scale = float(1u << level);
            const auto corner = [&](float x, float y, uint32_t colour) {
                return GsVertex{x, y, colour, (x + 0.5f) * scale, (y + 0.5f) * scale};
            };
            script.Draw({.type = PrimType::TriangleStrip,
                         .gouraud = true,
                         .textured = true,
                         .usesUv = true},
                        {corner(0, 0, GsColour(10, 20, 30, 40)),
                         corner(kWidth, 0, GsColour(200, 20, 30, 40)),
                         corner(0, kHeight, GsColour(10, 220, 30, 40)),
                         corner(kWidth, kHeight, GsColour(10, 20, 230, 90))});
            const Pixels pixels = Read();
            const uint32_t side = (1u << kWidthLog2) >> level;
            for (uint32_t y = 0; y < kHeight; ++y) {
                for (uint32_t x = 0; x < kWidth; ++x) {
                    ASSERT_EQ(pixels[y * kSize + x], levels[level][y % side * side + x % side])
                        << "level " << level << (linear ? ", linear" : ", nearest") << ", pixel "
                        << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(Drawing, SamplesWhatTheSecondContextDrewAndWhatWasUploadedSince)
{
    const Frame target{kTextureBlock / kBlocksPerPage, 1, PixelFormat::Colour16};
    script.SetTarget(target, 64, 64, Context::Second);
    script.Set(TexAlpha{0, 128}, Tex0{kTextureBlock, 1, PixelFormat::Colour16, 6, 6, true});
    const auto copyTexel = [&](float x) { script.Draw(kTexturedSprite, {{x, 0}, {x + 1, 1}}); };
    const Prim fill{.type = PrimType::Sprite, .context = Context::Second};

    script.Draw(fill, {{}, {64, 64, GsColour(255, 100, 7, 255)}});
    copyTexel(0);
    script.Draw(fill, {{}, {64, 64, GsColour(16, 0, 0, 127)}});
    copyTexel(1);
    script.Draw(fill, {{}, {64, 64, 0}});
    script.Upload({kTextureBlock, 1, PixelFormat::Colour16}, 1, 1, std::vector<uint16_t>{3});
    copyTexel(2);
    EXPECT_EQ(Read(3, 1),
              (Pixels{GsColour(248, 96, 0, 128), GsColour(16, 0, 0), GsColour(24, 0, 0)}));
}

TEST_F(Drawing, GivesTheSamePixelsOnAnyNumberOfThreads)
{
    const auto drawScene = [&](uint32_t threads) {
        Start();
        SetRasteriserThreads(threads);
        std::mt19937 random;
        std::vector<GsVertex> vertices(9000);
        for (GsVertex& vertex : vertices) {
            vertex = {float(random() % 2400) / 16 - 10, float(random() % 2400) / 16 - 10,
                      uint32_t(random())};
        }
        script.Set(Alpha{BlendColour::Source, BlendColour::Destination, BlendFactor::Fixed,
                         BlendColour::Destination, 3});
        for (const PrimType type : {PrimType::Triangle, PrimType::Line, PrimType::Sprite}) {
            script.Draw({.type = type, .gouraud = true, .blended = true}, vertices);
        }
        return Read();
    };
    const Pixels alone = drawScene(1);
    EXPECT_TRUE(drawScene(3) == alone);
    EXPECT_TRUE(drawScene(8) == alone);
}

/// A line a little above the first row of the second band reaches into that row, below both its
/// vertices: the band must be drawn however many threads share the work.
TEST_F(Drawing, DrawsTheRowsThatALineReachesBelowItsVertices)
{
    constexpr uint32_t kWhite = GsColour(255, 255, 255, 128);
    constexpr uint32_t kBandRow = 32;
    for (const uint32_t threads : {1u, 4u}) {
        Start();
        SetRasteriserThreads(threads);
        script.Draw({.type = PrimType::Line},
                    {{0, kBandRow - 0.25f}, {64, kBandRow - 0.25f, kWhite}});
        const Pixels pixels = Read(64, kBandRow + 1);
        EXPECT_EQ(std::count(pixels.begin() + 64 * kBandRow, pixels.end(), kWhite), 64) << threads;
    }
}

/// A depth buffer a row of pages above the frame writes the depths of the frame's second row of
/// pages into its first. Drawn one primitive after the other, the second sprite covers those
/// depths; drawn band by band, the first sprite's lower rows would write them over it.
TEST_F(Drawing, DrawsInOrderWhereTheDepthBufferOverlapsTheFrame)
{
    constexpr uint32_t kGreen = GsColour(0, 255, 0, 128);
    for (const uint32_t threads : {1u, 4u}) {
        Start();
        SetRasteriserThreads(threads);
        script
            .Set(ZBuffer{.page = kFrame.page - kFrame.bufferWidth, .format = PixelFormat::Depth32})
            .Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::Always})
            .Fill(0, 0, 64, 64, GsColour(255, 0, 0, 128), 0x12345678)
            .Fill(0, 0, 64, 32, kGreen, 0x12345678);
        const Pixels pixels = Read(64, 32);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kGreen), 64 * 32) << threads;
    }
}

/// A target a page wide keeps its rows 32 to 63 in the page where one two pages wide keeps the
/// right half of its rows 0 to 31. Drawn band by band without waiting between the two, the first
/// target's lower band would come after the second's upper one and cover it. A third target, in
/// pages of its own, is drawn between them.
TEST_F(Drawing, KeepsTheOrderOfTargetsThatLayTheSamePagesOutOtherwise)
{
    constexpr uint32_t kRed = GsColour(255, 0, 0, 128);
    constexpr uint32_t kGreen = GsColour(0, 255, 0, 128);
    constexpr uint32_t kBlue = GsColour(0, 0, 255, 128);
    constexpr Frame kNarrow{.page = kFrame.page, .bufferWidth = 1};
    constexpr Frame kApart{.page = kDepth.page + 8, .bufferWidth = 1};
    for (const uint32_t threads : {1u, 4u}) {
        Start();
        SetRasteriserThreads(threads);
        script.SetTarget(kNarrow, 64, 64).Fill(0, 0, 64, 64, kRed);
        script.SetTarget(kApart, 64, 64).Fill(0, 0, 64, 64, kBlue);
        script.SetTarget(kFrame, kSize, 32).Fill(64, 0, kSize, 32, kGreen);
        script.Send();
        const Pixels narrow = support::ReadGsBuffer(kNarrow, 64, 64);
        EXPECT_EQ(std::count(narrow.begin() + 64 * 32, narrow.end(), kGreen), 64 * 32) << threads;
        const Pixels apart = support::ReadGsBuffer(kApart, 64, 64);
        EXPECT_EQ(std::count(apart.begin(), apart.end(), kBlue), 64 * 64) << threads;
    }
}

TEST(PixelPipeline, EveryVersionGivesTheSamePixels)
{
    std::mt19937 random;
    DecodedTexture texture{4, 4, {0, 256, 320}, Pixels(336)};
    std::ranges::generate(texture.texels, std::ref(random));
    // The same with the colour of squares of four texels by four cleared, their alpha kept, as in
    // the clear parts of glows and shadows.
    DecodedTexture glow = texture;
    for (uint32_t level = 0; level < 3; ++level) {
        const uint32_t start = texture.levelStart[level];
        const uint32_t sideLog2 = 4 - level;
        for (uint32_t index = 0; index < 1u << 2 * sideLog2; ++index) {
            const uint32_t x = index % (1u << sideLog2);
            const uint32_t y = index >> sideLog2;
            if ((x / 4 + y / 4) % 2 == 0) {
                glow.texels[start + index] &= 0xff00'0000;
            }
        }
    }
    Memory portable, fastest;
    for (int i = 0; i < 1500; ++i) {
        const auto bits = [&] { return uint64_t{random()} << 32 | random(); };
        Registers registers{.prim = FromBits<Prim>(bits()),
                            .fogColour = FromBits<FogColour>(bits())};
        registers.contexts[int(registers.prim.context)] = {
            .tex0 = FromBits<Tex0>(bits()),
            .tex1 = {false, 2, i % 3 == 0, MinFilter(random() % 6)},
            .clamp = FromBits<Clamp>(bits()),
            .scissor = {1, 60, 1, 60},
            .alpha = FromBits<Alpha>(bits()),
            .test = FromBits<gs::Test>(bits()),
            .frame = {i % 2 ? 0u : 4u, 1, i % 2 ? PixelFormat::Colour32 : PixelFormat::Colour16},
            .zBuffer = kDepth,
        };
        // Two in every eight add or take away the glow by its alpha, tested against a depth that
        // they leave as it is: the loops for these leave the destination's colour as it is where
        // a group's source colours are all zero.
        const bool glows = i % 8 >= 6;
        if (glows) {
            using enum BlendColour;
            ContextRegisters& context = registers.contexts[int(registers.prim.context)];
            registers.prim.textured = registers.prim.blended = true;
            registers.prim.fogged = false;
            context.tex0.function = TextureFunction::Modulate;
            context.tex1 = {false, 2, true, MinFilter::Linear};
            context.alpha = random() % 2
                                ? Alpha{Source, Zero, BlendFactor::SourceAlpha, Destination}
                                : Alpha{Zero, Source, BlendFactor::SourceAlpha, Destination};
            context.test = {.testsDepth = true, .depthTest = DepthTest(1 + random() % 3)};
            context.frame = {0, 1, PixelFormat::Colour32};
            context.zBuffer.readOnly = true;
        }
        // Every fourth is a sprite, whose attributes are flat.
        const bool sprite = i % 4 == 3;
        Primitive primitive{nullptr, sprite ? PrimitiveKind::Sprite : PrimitiveKind::Triangle};
        for (Vertex& vertex : primitive.vertices) {
            vertex = {int32_t(random() % 1024),
                      int32_t(random() % 1024),
                      uint32_t(random() >> 8),
                      uint32_t(random() % 256),
                      std::bit_cast<std::array<uint8_t, 4>>(uint32_t(random())),
                      float(random() % 99) / 33 - 1,
                      float(random() % 99) / 33,
                      float(random() % 99) / 80};
        }
        if (sprite) {
            primitive.vertices[2] = primitive.vertices[1];
        }
        // Some with one fog throughout, mostly none, and some flat: s along x, t along y and all
        // else the same at every corner. Those have loops of their own.
        if (i % 3 == 0) {
            const uint32_t fog = i % 2 ? UINT8_MAX : random() % 256;
            for (Vertex& vertex : primitive.vertices) {
                vertex.fog = fog;
            }
        } else if (!sprite && i % 3 == 1) {
            constexpr int32_t kSubpixels = 16;
            for (Vertex& vertex : primitive.vertices) {
                vertex = {vertex.x & -kSubpixels, vertex.y & -kSubpixels, primitive.vertices[0].z,
                          primitive.vertices[0].fog, primitive.vertices[0].colour};
                vertex.s = float(vertex.x / kSubpixels) / 64;
                vertex.t = float(vertex.y / kSubpixels) / 32;
            }
        }
        for (const auto& [memory, fill] :
             {std::pair{&portable, &FillShapePortable}, {&fastest, GetFastestShapeFiller()}}) {
            DrawState state(registers, *memory);
            if (registers.prim.textured) {
                state.SetTexture(registers, glows ? glow : texture);
            }
            primitive.state = &state;
            if (Shape shape; shape.SetUp(primitive, state.scissor)) {
                fill(state, shape);
            }
        }
        ASSERT_EQ(
            std::memcmp(portable.GetBytes(), fastest.GetBytes(), (kDepth.page + 2) * kPageBytes), 0)
            << i;
    }
}

/// The loop of the scene's usual surfaces wraps the texels of a texture that repeats on both axes
/// by its mask alone. Perspective triangles through it, whose texels wrap several times, take the
/// pixels of the general loop on either pipeline, by either filter and at each level; so do those
/// whose texture nearly repeats (its first or last texel a step in, or one axis clamped), which a
/// mask alone would wrap wrongly.
TEST(PixelPipeline, TexturesThatRepeatTakeThePixelsOfTheGeneralLoop)
{
    constexpr size_t kComparedBytes = (kDepth.page + 2) * kPageBytes;
    constexpr int32_t kLevels = 3;
    constexpr int32_t kLast = 15;  // Of level 0, 16 texels wide and high.
    std::mt19937 random;
    DecodedTexture texture{4, 4, {0, 256, 320}, Pixels(336)};
    std::ranges::generate(texture.texels, std::ref(random));
    const struct {
        TexelRange u, v;
    } cases[] = {
        {{kLast, 0, kLast}, {kLast, 0, kLast}},
        {{kLast, 1, kLast}, {kLast, 0, kLast}},
        {{kLast, 0, kLast}, {kLast, 0, kLast - 1}},
        {{kLast, 0, kLast}, {~0, 0, kLast}},
    };
    for (const auto& [u, v] : cases) {
        for (const ShapeFiller fill : {&FillShapePortable, GetFastestShapeFiller()}) {
            Memory scene, general;
            for (int i = 0; i < 240; ++i) {
                const bool linear = i % 2 == 0;
                Registers registers{.prim = {.type = PrimType::Triangle,
                                             .gouraud = true,
                                             .textured = true,
                                             .fogged = i % 3 == 0},
                                    .fogColour = {40, 60, 80}};
                registers.contexts[0] = {
                    .tex0 = {.widthLog2 = 4, .heightLog2 = 4, .hasAlpha = true},
                    .tex1 = {.fixedLod = true,
                             .lastLevel = kLevels - 1,
                             .magnifyLinear = linear,
                             .minify = linear ? MinFilter::LinearMipNearest
                                              : MinFilter::NearestMipNearest,
                             .lodOffset = i / 2 % kLevels * 16},
                    .scissor = {1, 60, 1, 60},
                    .test = {.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual},
                    .frame = {0, 1, PixelFormat::Colour32},
                    .zBuffer = kDepth,
                };
                Primitive primitive{nullptr, PrimitiveKind::Triangle};
                for (Vertex& vertex : primitive.vertices) {
                    vertex = {int32_t(random() % (64 * kSubpixels)),
                              int32_t(random() % (64 * kSubpixels)),
                              uint32_t(random() >> 8),
                              uint32_t(random() % 256),
                              std::bit_cast<std::array<uint8_t, 4>>(uint32_t(random())),
                              float(random() % 200) / 25 - 4,
                              float(random() % 200) / 25 - 4,
                              0.5f + float(random() % 64) / 32};
                }
                for (Memory* memory : {&scene, &general}) {
                    DrawState state(registers, *memory);
                    state.SetTexture(registers, texture);
                    state.sampler.u = u;
                    state.sampler.v = v;
                    // Bytes still written whole, but no longer known to be: the general loop.
                    state.writesWholeBytes = memory == &scene;
                    primitive.state = &state;
                    if (Shape shape; shape.SetUp(primitive, state.scissor)) {
                        fill(state, shape);
                    }
                }
                ASSERT_EQ(std::memcmp(scene.GetBytes(), general.GetBytes(), kComparedBytes), 0)
                    << "u " << u.mask << " " << u.first << " " << u.last << ", v " << v.mask << " "
                    << v.first << " " << v.last << ", triangle " << i;
            }
            EXPECT_GT(std::count_if(scene.GetBytes(), scene.GetBytes() + kComparedBytes,
                                    [](uint8_t byte) { return byte != 0; }),
                      1000);
        }
    }
}

/// A depth takes the bytes of its word that its format holds: a 24-bit one the low three, leaving
/// the top one as it was, as on a buffer that shares its memory with other pixels, and a 32-bit one
/// the top one too. It does so on either pipeline, in the loop of the scene's usual surfaces and,
/// with a frame mask of a stray bit, in the general one.
TEST(PixelPipeline, DepthsTakeTheBytesOfTheirFormat)
{
    constexpr uint32_t kWidth = 16;
    constexpr uint32_t kBackground = GsColour(0x12, 0x34, 0x56, 0x78);
    constexpr uint32_t kStrayBit = 0x0100'0000;
    const struct {
        PixelFormat format;
        uint32_t keptBits;
        uint32_t before, drawn, after;
    } cases[] = {
        {PixelFormat::Depth24, 0, 0xab00'0000, 0x12'3456, 0xab12'3456},
        {PixelFormat::Depth24, kStrayBit, 0xab00'0000, 0x12'3456, 0xab12'3456},
        {PixelFormat::Depth32, 0, 0x00ab'0000, 0x2300'0000, 0x2300'0000},
        {PixelFormat::Depth32, kStrayBit, 0x00ab'0000, 0x2300'0000, 0x2300'0000},
    };
    const BufferLayout<32> frameLayout(kFrame.page * kBlocksPerPage, kFrame.bufferWidth);
    const BufferLayout<32> depthLayout(kDepth.page * kBlocksPerPage, kFrame.bufferWidth);
    const auto at = [](const BufferLayout<32>& layout, uint32_t x, uint32_t y) {
        return layout.GetIndex(layout.GetRow(y), x);
    };
    for (const auto& [format, keptBits, before, drawn, after] : cases) {
        for (const ShapeFiller fill : {&FillShapePortable, GetFastestShapeFiller()}) {
            Memory memory;
            uint32_t* const words = memory.GetWords();
            for (uint32_t y = 0; y < kWidth; ++y) {
                for (uint32_t x = 0; x < kWidth; ++x) {
                    words[at(frameLayout, x, y)] = kBackground;
                    words[at(depthLayout, x, y)] = before;
                }
            }
            Registers registers{.prim = {.type = PrimType::Triangle, .gouraud = true}};
            registers.contexts[0] = {
                .scissor = {0, kWidth - 1, 0, kWidth - 1},
                .test = {.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual},
                .frame = {kFrame.page, kFrame.bufferWidth, PixelFormat::Colour32, keptBits},
                .zBuffer = {kDepth.page, format},
            };
            DrawState state(registers, memory);
            const Primitive triangle{
                &state,
                PrimitiveKind::Triangle,
                {Vertex{.x = 1 * kSubpixels, .z = drawn, .colour = {200, 40, 90, 128}},
                 Vertex{.x = 15 * kSubpixels,
                        .y = 2 * kSubpixels,
                        .z = drawn,
                        .colour = {30, 250, 60, 20}},
                 Vertex{.x = 2 * kSubpixels,
                        .y = 14 * kSubpixels,
                        .z = drawn,
                        .colour = {128, 128, 0, 255}}}};
            Shape shape;
            ASSERT_TRUE(shape.SetUp(triangle, state.scissor));
            fill(state, shape);
            int32_t coveredCount = 0;
            for (uint32_t y = 0; y < kWidth; ++y) {
                for (uint32_t x = 0; x < kWidth; ++x) {
                    const bool covered = words[at(frameLayout, x, y)] != kBackground;
                    coveredCount += covered;
                    ASSERT_EQ(words[at(depthLayout, x, y)], covered ? after : before)
                        << int(format) << " " << std::hex << keptBits << std::dec << " at " << x
                        << ", " << y;
                }
            }
            EXPECT_GT(coveredCount, 0) << int(format) << " " << std::hex << keptBits;
        }
    }
}

/// A sprite's Q is its second vertex's, and its slopes are zero. Drawn from its far corner, every
/// pixel lies behind the origin, so Q there is -0 + 0 * -y + 0 * -x = -0: the texel lies at minus
/// infinity and a clamped texture gives its first texel, through either filter. A Q of +0 gives
/// the last.
TEST(PixelPipeline, KeepsTheSignOfAZeroQ)
{
    const Pixels texels = {GsColour(10, 0, 0), GsColour(20, 0, 0), GsColour(30, 0, 0),
                           GsColour(40, 0, 0)};
    const DecodedTexture texture{2, 0, {}, texels};
    const BufferLayout<32> layout(0, 1);
    const struct {
        float q;
        bool linear;
        uint32_t texel;
    } cases[] = {{-0.0f, true, texels[0]},
                 {-0.0f, false, texels[0]},
                 {0.0f, true, texels[3]},
                 {0.0f, false, texels[3]}};
    for (const auto& [q, linear, texel] : cases) {
        Registers registers{.prim = {.type = PrimType::Sprite, .textured = true}};
        registers.contexts[0] = {
            .tex0 = Tex0{0, 1, PixelFormat::Colour32, 2, 0, true, TextureFunction::Decal},
            .tex1 = {.magnifyLinear = linear,
                     .minify = linear ? MinFilter::Linear : MinFilter::Nearest},
            .clamp = {Wrap::Clamp, Wrap::Clamp},
            .scissor = {0, 7, 0, 7},
            .frame = {0, 1, PixelFormat::Colour32},
            .zBuffer = kDepth,
        };
        for (const ShapeFiller fill : {&FillShapePortable, GetFastestShapeFiller()}) {
            Memory memory;
            DrawState state(registers, memory);
            state.SetTexture(registers, texture);
            const Vertex farCorner{.x = 4 * kSubpixels, .y = 4 * kSubpixels, .s = 0.5f, .t = 0.5f};
            Vertex nearCorner = farCorner;
            nearCorner.x = nearCorner.y = 0;
            nearCorner.q = q;
            const Primitive sprite{
                &state, PrimitiveKind::Sprite, {farCorner, nearCorner, nearCorner}};
            Shape shape;
            ASSERT_TRUE(shape.SetUp(sprite, state.scissor));
            fill(state, shape);
            for (const uint32_t y : {0u, 3u}) {
                uint32_t pixel;
                std::memcpy(&pixel, memory.GetBytes() + layout.GetIndex(layout.GetRow(y), y) * 4,
                            sizeof(pixel));
                EXPECT_EQ(pixel, texel) << q << (linear ? " linear " : " nearest ") << y;
            }
        }
    }
}

/// A flat rectangle takes the pixels that the same rectangle drawn as two triangles does, on any
/// target, with any tests, blending, masks and corners between pixels, untextured and copying a
/// texture one texel to a pixel.
TEST(PixelPipeline, RectanglesTakeThePixelsOfTheirTwoTriangles)
{
    constexpr int32_t kTextureSizeLog2 = 6;
    constexpr float kTexelsPerSubpixel = 1.0f / (kSubpixels << kTextureSizeLog2);
    constexpr size_t kComparedBytes = (kDepth.page + 2) * kPageBytes;
    std::mt19937 random;
    const auto bits = [&] { return uint64_t{random()} << 32 | random(); };
    Memory asRectangle, asTriangles;
    std::generate_n(asRectangle.GetBytes(), kComparedBytes, std::ref(random));
    std::memcpy(asTriangles.GetBytes(), asRectangle.GetBytes(), kComparedBytes);
    DecodedTexture texture{
        kTextureSizeLog2, kTextureSizeLog2, {}, Pixels(1 << 2 * kTextureSizeLog2)};
    std::ranges::generate(texture.texels, std::ref(random));
    constexpr int kUntextured = 800;
    for (int i = 0; i < 2 * kUntextured; ++i) {
        const bool copies = i >= kUntextured;
        Registers registers{.prim = FromBits<Prim>(bits()),
                            .fogColour = FromBits<FogColour>(bits())};
        registers.prim.textured = copies;
        registers.contexts[int(registers.prim.context)] = MakeRandomContext(random, i);
        // Modulated by full colour, the texels are copied as they are.
        registers.contexts[int(registers.prim.context)].tex0 = {.format = PixelFormat::Colour32,
                                                                .widthLog2 = kTextureSizeLog2,
                                                                .heightLog2 = kTextureSizeLog2,
                                                                .hasAlpha = i % 2 == 0,
                                                                .function =
                                                                    TextureFunction::Modulate};
        // Clears and copies test nothing, and may write depth; every other one tests.
        if (i % 2) {
            registers.contexts[int(registers.prim.context)].test = {.testsDepth = i % 4 == 1,
                                                                    .depthTest = DepthTest::Always};
        }
        Vertex corner{.z = uint32_t(random() >> 8),
                      .fog = uint32_t(random() % 256),
                      .colour = std::bit_cast<std::array<uint8_t, 4>>(uint32_t(random()))};
        if (copies) {
            corner.colour = {kFullIntensity, kFullIntensity, kFullIntensity, kFullIntensity};
        }
        const auto at = [&](int32_t x, int32_t y) {
            Vertex vertex = corner;
            vertex.x = x;
            vertex.y = y;
            vertex.s = float(x) * kTexelsPerSubpixel;
            vertex.t = float(y) * kTexelsPerSubpixel;
            return vertex;
        };
        const int32_t left = int32_t(random() % 1100) - 40, top = int32_t(random() % 1100) - 40;
        const int32_t right = left + int32_t(random() % 600) + 1;
        const int32_t bottom = top + int32_t(random() % 600) + 1;
        const Vertex topLeft = at(left, top), topRight = at(right, top);
        const Vertex bottomLeft = at(left, bottom), bottomRight = at(right, bottom);
        const auto draw = [&](Memory& memory, PrimitiveKind kind,
                              std::initializer_list<std::array<Vertex, 3>> shapes) {
            DrawState state(registers, memory);
            if (copies) {
                state.SetTexture(registers, texture);
            }
            for (const auto& vertices : shapes) {
                const Primitive primitive{&state, kind, vertices};
                if (Shape shape; shape.SetUp(primitive, state.scissor)) {
                    GetFastestShapeFiller()(state, shape);
                }
            }
        };
        draw(asRectangle, PrimitiveKind::Sprite, {{topLeft, bottomRight, bottomRight}});
        draw(asTriangles, PrimitiveKind::Triangle,
             {{topLeft, topRight, bottomLeft}, {topRight, bottomRight, bottomLeft}});
        ASSERT_EQ(std::memcmp(asRectangle.GetBytes(), asTriangles.GetBytes(), kComparedBytes), 0)
            << i;
    }
}

/// A flat rectangle whose rows of pixels lie no more than a row of texels apart, as where it is
/// magnified down, mixes each row of texels across once and keeps it while rows of pixels take it:
/// it takes the pixels that the loop of other flat shapes gives the same shape, on either pipeline,
/// by either filter, repeated or clamped, copied, blended or tinted into a 16-bit frame. So does
/// one whose rows lie a little further apart, and one whose columns lie on the texels.
TEST(PixelPipeline, RectanglesThatTakeRowsOfTexelsAgainTakeThePixelsOfOtherFlatShapes)
{
    // The frame's pages and the depth's.
    constexpr size_t kComparedBytes = (kDepth.page + 10) * kPageBytes;
    // Across a chunk of columns, starting and ending within groups, over rows that start within
    // a group. The texture is 64 texels by 32, with a second level.
    constexpr int32_t kLeft = 3, kTop = 1, kWidth = 294, kHeight = 37;
    constexpr uint32_t kWidthLog2 = 6, kHeightLog2 = 5;
    std::mt19937 random;
    DecodedTexture texture{kWidthLog2, kHeightLog2, {0, 2048}, Pixels(2048 + 512)};
    std::ranges::generate(texture.texels, std::ref(random));
    std::vector<uint8_t> behind(kComparedBytes);
    std::ranges::generate(behind, std::ref(random));
    // Steps and starts in texels of the first level, and the level sampled.
    const struct {
        float stepU, startU, stepV, startV;
        int32_t level;
    } cases[] = {
        // Magnified by a third, as a picture drawn smaller: the first row of each fourth group of
        // rows lies on its texels, and the second between them.
        {0.75f, 0.3125f, 0.75f, 0.75f, 0},
        {0.25f, 0.5f, 0.25f, 0.375f, 0},  // Each row of texels taken by four rows of pixels.
        {1, 0.75f, 1, 0.75f, 0},          // Side by side, but between texels.
        {0.75f, 0.3f, 1, 0.6f, 0},        // A row apart.
        {0.6f, 0.1f, 0, 3, 0},            // Every row of pixels takes the same two.
        {0.6f, 0.1f, 0, 3.5f, 0},         // The same one, with nothing to mix down.
        {0.75f, 0.5f, -0.75f, 30.3f, 0},  // Upwards.
        {0.75f, 0.3f, 0.8f, 20, 0},       // Past the last row of texels.
        {2, 0.5f, 0.5f, 0.5f, 0},         // Shrunk across by half.
        {1.5f, 0.5f, 1.5f, 0.75f, 1},     // Less than a row of the second level apart.
        {0.75f, 0.3f, 1.01f, 0.6f, 0},    // A little more than a row apart.
        {0.75f, 0.5f, 1.5f, 0.25f, 0},    // Shrunk down by a third, as into a field.
        {0.75f, 0.3f, -2, 60, 0},         // Two rows apart, upwards.
        {1, 0.5f, 0.75f, 0.5f, 0},        // Columns on the texels: a copy down.
    };
    enum class Drawn { Copied, Blended, Tinted };
    for (const auto& [stepU, startU, stepV, startV, level] : cases) {
        for (int i = 0; i < 12; ++i) {
            const bool linear = i % 2 == 0;
            const Wrap wrap = i / 2 % 2 ? Wrap::Clamp : Wrap::Repeat;
            const Drawn drawn = Drawn(i / 4);
            Registers registers{.prim = {.type = PrimType::Sprite,
                                         .textured = true,
                                         .blended = drawn == Drawn::Blended,
                                         .usesUv = true}};
            ContextRegisters& context = registers.contexts[0];
            context = {
                .tex0 = {.widthLog2 = kWidthLog2,
                         .heightLog2 = kHeightLog2,
                         .hasAlpha = true,
                         .function = TextureFunction::Modulate},
                .tex1 = {.fixedLod = true,
                         .lastLevel = 1,
                         .magnifyLinear = linear,
                         .minify =
                             linear ? MinFilter::LinearMipNearest : MinFilter::NearestMipNearest,
                         .lodOffset = level * 16},
                .clamp = {wrap, wrap},
                .scissor = {0, 319, 0, 63},
                .frame = {0, 5, PixelFormat::Colour32},
                .zBuffer = kDepth,
            };
            uint32_t colour = GsColour(128, 128, 128, 128);
            if (drawn == Drawn::Blended) {
                context.alpha = {BlendColour::Source, BlendColour::Destination,
                                 BlendFactor::SourceAlpha, BlendColour::Destination};
                context.test = {.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual};
                context.zBuffer.readOnly = true;
            } else if (drawn == Drawn::Tinted) {
                context.frame.format = PixelFormat::Colour16;
                context.test = {
                    .testsAlpha = true, .alphaTest = AlphaTest::Greater, .alphaReference = 60};
                colour = GsColour(200, 90, 30, 100);
            }
            const auto corner = [&](int32_t x, int32_t y) {
                return Vertex{x * int32_t{kSubpixels},
                              y * int32_t{kSubpixels},
                              uint32_t(random() >> 8),
                              0,
                              std::bit_cast<std::array<uint8_t, 4>>(colour),
                              startU + stepU * float(x - kLeft),
                              startV + stepV * float(y - kTop),
                              1};
            };
            const Vertex topLeft = corner(kLeft, kTop);
            const Vertex bottomRight = corner(kLeft + kWidth, kTop + kHeight);
            for (const ShapeFiller fill : {&FillShapePortable, GetFastestShapeFiller()}) {
                Memory asRectangle, asOtherShape;
                for (Memory* memory : {&asRectangle, &asOtherShape}) {
                    std::ranges::copy(behind, memory->GetBytes());
                    DrawState state(registers, *memory);
                    state.SetTexture(registers, texture);
                    const Primitive sprite{
                        &state, PrimitiveKind::Sprite, {topLeft, bottomRight, bottomRight}};
                    Shape shape;
                    ASSERT_TRUE(shape.SetUp(sprite, state.scissor));
                    ASSERT_TRUE(shape.IsFlat());
                    if (memory == &asOtherShape) {
                        // An edge that leaves every row inside, but cuts into no rectangle.
                        shape.edges[0] = {0, 1, 0};
                    }
                    fill(state, shape);
                }
                ASSERT_EQ(
                    std::memcmp(asRectangle.GetBytes(), asOtherShape.GetBytes(), kComparedBytes), 0)
                    << "step " << stepU << ", " << stepV << ", start " << startU << ", " << startV
                    << ", level " << level << ", draw " << i;
            }
        }
    }
}

/// `state`, drawing into `frame` instead, with its texture read from `source`, where it lies at
/// `block` in a buffer of 64 columns, rather than from a decoded copy.
DrawState ReadingFromMemory(DrawState state, const Registers& registers,
                            const DecodedTexture& shape, const Memory& source, uint32_t block,
                            Memory& frame)
{
    const float sampleRise = state.sampleRise;
    state.memory = frame.GetBytes();
    state.SetTexture(registers, shape);
    state.sampleRise = sampleRise;
    state.sampler.memoryWords = reinterpret_cast<const uint32_t*>(source.GetBytes());
    state.sampler.memoryLayout = BufferLayout<32>(block, 1);
    return state;
}

/// A copy whose texels are read from GS memory as it stands takes the pixels that the same copy of
/// the decoded texture does, through either pipeline: strips narrower than a band or a chunk, edges
/// and texels that begin inside groups, plain copies, fields that mix two rows by halves and other
/// weights, the display's half-row rise, 32-, 24- and 16-bit frames, tests, blends and masks. The
/// shapes that cannot be read so are told apart: scaled, or shaded triangles.
TEST(PixelPipeline, CopiesFromMemoryTakeThePixelsOfCopiesFromDecodedTexels)
{
    constexpr uint32_t kTextureBlock = 0x2000;
    constexpr uint32_t kSizeLog2 = 6, kTextureSize = 1 << kSizeLog2;
    constexpr size_t kComparedBytes = (kDepth.page + 2) * kPageBytes;
    std::mt19937 random;
    const auto bits = [&] { return uint64_t{random()} << 32 | random(); };
    Memory source;
    std::generate_n(source.GetBytes(), kMemoryBytes, std::ref(random));
    const struct {
        ShapeFiller fill;
        bool (*copiesSideBySide)(const DrawState&, const Shape&);
    } pipelines[] = {{&FillShapePortable, &CopiesTexelsSideBySidePortable},
                     {GetFastestShapeFiller(), &CopiesTexelsSideBySide}};
    for (const auto& [fill, copiesSideBySide] : pipelines) {
        Memory fromMemory, fromDecoded;
        std::generate_n(fromMemory.GetBytes(), kComparedBytes, std::ref(random));
        std::memcpy(fromDecoded.GetBytes(), fromMemory.GetBytes(), kComparedBytes);
        int readFromMemory = 0;
        constexpr int kCopies = 600;
        for (int i = 0; i < kCopies; ++i) {
            Registers registers{.prim = FromBits<Prim>(bits())};
            registers.prim.textured = true;
            ContextRegisters& context = registers.contexts[int(registers.prim.context)];
            context = MakeRandomContext(random, i);
            // Most copy untested, as the display's copy does.
            if (i % 4) {
                context.test = {.testsDepth = i % 8 == 1, .depthTest = DepthTest::Always};
                context.alpha = {};
            }
            const bool linear = i % 3 != 0;
            context.tex0 = {kTextureBlock,
                            1,
                            PixelFormat::Colour32,
                            kSizeLog2,
                            kSizeLog2,
                            i % 2 == 0,
                            i % 5 ? TextureFunction::Modulate : TextureFunction::Decal};
            context.tex1 = {.magnifyLinear = linear,
                            .minify = linear ? MinFilter::Linear : MinFilter::Nearest};
            // Any wrap, and a region wider than the texture, which is cut to it.
            const Wrap wraps[] = {Wrap::Repeat, Wrap::Clamp, Wrap::RegionClamp};
            context.clamp = {wraps[i % 3], wraps[i / 3 % 3], 0, i % 7 ? 40u : 80u, 0, 50};
            TextureCache cache;
            const DecodedTexture& decoded = cache.Decode(registers.GetTextureSource(), source);
            const DecodedTexture shape = GetTextureShape(registers.GetTextureSource());

            // A texel to a pixel across, from any texel; down, one or more rows to a pixel.
            const float stepsV[] = {1, 2, 1, 2, 1.5f, 0.75f};
            const float stepV = stepsV[i % std::size(stepsV)];
            const int32_t left = int32_t(random() % 70) - 5, top = int32_t(random() % 70) - 5;
            const int32_t width = i % 11 == 0 ? 1 : int32_t(random() % 40) + 1;
            const int32_t height = int32_t(random() % 40) + 1;
            const float firstU = float(random() % (kTextureSize / 2)) + (i % 13 ? 0.5f : 0.25f);
            const float firstV = float(random() % (kTextureSize / 4)) + (i % 2 ? 0.5f : 1.0f);
            const float scaleU = i % 17 == 0 ? 2.0f : 1.0f;
            const std::array<uint8_t, 4> full = {kFullIntensity, kFullIntensity, kFullIntensity,
                                                 kFullIntensity};
            constexpr int32_t kStep = int32_t(kSubpixels);
            const Vertex topLeft{.x = left * kStep,
                                 .y = top * kStep,
                                 .colour = full,
                                 .s = firstU / kTextureSize,
                                 .t = firstV / kTextureSize};
            Vertex bottomRight = topLeft;
            bottomRight.x = (left + width) * kStep;
            bottomRight.y = (top + height) * kStep;
            bottomRight.s = (firstU + scaleU * float(width)) / kTextureSize;
            bottomRight.t = (firstV + stepV * float(height)) / kTextureSize;
            // A shaded triangle's colours vary.
            const bool shaded = i % 19 == 0;
            Vertex third = bottomRight;
            if (shaded) {
                registers.prim.gouraud = true;
                third.x = topLeft.x;
                third.s = topLeft.s;
                third.colour = {0, kFullIntensity, kFullIntensity, kFullIntensity};
            }

            DrawState state(registers, fromDecoded);
            state.SetTexture(registers, decoded);
            state.sampleRise = i % 4 == 3 ? 0.5f : 0;
            const Primitive primitive{&state,
                                      shaded ? PrimitiveKind::Triangle : PrimitiveKind::Sprite,
                                      {topLeft, bottomRight, third}};
            Shape setUp;
            if (!setUp.SetUp(primitive, state.scissor)) {
                continue;
            }
            const DrawState inMemory =
                ReadingFromMemory(state, registers, shape, source, kTextureBlock, fromMemory);
            const bool copies = copiesSideBySide(inMemory, setUp);
            if (scaleU != 1 || shaded) {
                EXPECT_FALSE(copies) << i;
            }
            if (!copies) {
                continue;
            }
            ++readFromMemory;
            // In bands, as the rasteriser draws them.
            constexpr int32_t kBandRows = 16;
            for (int32_t band = setUp.bounds.top & -kBandRows; band < setUp.bounds.bottom;
                 band += kBandRows) {
                Shape inBand = setUp;
                inBand.bounds.top = std::max(band, setUp.bounds.top);
                inBand.bounds.bottom = std::min(band + kBandRows, setUp.bounds.bottom);
                fill(state, inBand);
                fill(inMemory, inBand);
            }
            ASSERT_EQ(std::memcmp(fromMemory.GetBytes(), fromDecoded.GetBytes(), kComparedBytes), 0)
                << i;
        }
        // Many of the copies lie within the texture.
        EXPECT_GT(readFromMemory, kCopies / 4);
    }
}

/// A copy from memory that takes whole blocks of texels onto whole blocks of pixels, each pixel a
/// texel or each line the mean of two, takes the pixels of the same copy from decoded texels, as
/// do copies that nearly do so: columns, rows or texels that begin within a block, rows that end
/// within one, other steps and weights down, the display's half-row rise, nearest sampling, and a
/// frame mask. Drawn in bands as the rasteriser cuts them, over a frame of other pixels.
TEST(PixelPipeline, BlockCopiesFromMemoryTakeThePixelsOfCopiesFromDecodedTexels)
{
    constexpr uint32_t kTextureBlock = 0x2000;
    constexpr uint32_t kSizeLog2 = 6;
    constexpr size_t kComparedBytes = (kFrame.page + 8) * kPageBytes;
    constexpr int32_t kBandRows = 16;
    constexpr struct {
        int32_t left, top, width, height;
        float firstU, firstV, stepV, rise;
        bool linear = true;
        uint32_t keptBits = 0;
        uint32_t heightLog2 = kSizeLog2;
        Clamp clamp = {};
    } kCopies[] = {
        // Whole blocks.
        {8, 8, 32, 32, 8.5f, 0.5f, 1, 0},
        {0, 16, 64, 16, 0.5f, 1, 2, 0},
        {16, 0, 48, 24, 16.5f, 9, 2, 0},
        {8, 8, 32, 32, 8.5f, 0.5f, 1, 0, false},
        {0, 0, 64, 48, 0.5f, 1, 1, 0.5f},
        {0, 0, 64, 48, 0.5f, 0.5f, 1, 0.5f},
        // Rows that begin or end within a block, and their blocks whole between.
        {8, 4, 32, 28, 8.5f, 4.5f, 1, 0},
        {8, 8, 32, 12, 8.5f, 0.5f, 1, 0},
        {8, 12, 32, 20, 8.5f, 4.5f, 1, 0},
        // Nearly: columns or texels within a block, texel rows that do not begin one, other
        // steps and weights, nearest sampling of a field, a mask, a last column within a block, a
        // texture of fewer rows than a block, repeated within each, and a last row of texels that
        // mixes the upper of its two with itself.
        {4, 8, 32, 16, 8.5f, 0.5f, 1, 0},
        {8, 8, 32, 16, 4.5f, 0.5f, 1, 0},
        {8, 8, 32, 16, 8.5f, 1.5f, 1, 0},
        {8, 8, 32, 16, 8.5f, 3, 2, 0},
        {8, 8, 32, 16, 8.5f, 1.25f, 2, 0},
        {8, 8, 32, 16, 8.5f, 0.5f, 3, 0},
        {8, 8, 32, 16, 8.5f, 1, 2, 0, false},
        {8, 8, 32, 16, 8.5f, 0.5f, 1, 0, true, 0xff},
        {8, 8, 36, 16, 8.5f, 0.5f, 1, 0},
        {8, 8, 32, 16, 8.5f, 0.5f, 1, 0, true, 0, 2},
        {0, 0, 64, 16, 0.5f, 1, 2, 0, true, 0, kSizeLog2, {.wrapV = Wrap::RegionClamp, .maxV = 14}},
    };
    std::mt19937 random;
    Memory source;
    std::generate_n(source.GetBytes(), kMemoryBytes, std::ref(random));
    for (const auto& copy : kCopies) {
        for (const bool hasAlpha : {false, true}) {
            const int index = int(&copy - kCopies);
            Registers registers{.prim = kTexturedSprite};
            ContextRegisters& context = registers.contexts[0];
            context.tex0 = {.block = kTextureBlock,
                            .bufferWidth = 1,
                            .widthLog2 = kSizeLog2,
                            .heightLog2 = copy.heightLog2,
                            .hasAlpha = hasAlpha};
            context.tex1 = {.magnifyLinear = copy.linear,
                            .minify = copy.linear ? MinFilter::Linear : MinFilter::Nearest};
            context.clamp = copy.clamp;
            context.scissor = {0, 127, 0, 127};
            context.frame = {.page = kFrame.page, .bufferWidth = 2, .keptBits = copy.keptBits};
            context.test = {.testsDepth = true, .depthTest = DepthTest::Always};
            context.zBuffer = {kDepth.page, kDepth.format, true};
            TextureCache cache;
            const DecodedTexture& decoded = cache.Decode(registers.GetTextureSource(), source);
            const DecodedTexture shape = GetTextureShape(registers.GetTextureSource());

            constexpr int32_t kStep = int32_t(kSubpixels);
            const std::array<uint8_t, 4> full = {kFullIntensity, kFullIntensity, kFullIntensity,
                                                 kFullIntensity};
            const Vertex topLeft{.x = copy.left * kStep,
                                 .y = copy.top * kStep,
                                 .colour = full,
                                 .s = copy.firstU,
                                 .t = copy.firstV};
            Vertex bottomRight = topLeft;
            bottomRight.x = (copy.left + copy.width) * kStep;
            bottomRight.y = (copy.top + copy.height) * kStep;
            bottomRight.s = copy.firstU + float(copy.width);
            bottomRight.t = copy.firstV + copy.stepV * float(copy.height);

            Memory fromMemory, fromDecoded;
            std::generate_n(fromMemory.GetBytes(), kComparedBytes, std::ref(random));
            std::memcpy(fromDecoded.GetBytes(), fromMemory.GetBytes(), kComparedBytes);
            DrawState state(registers, fromDecoded);
            state.SetTexture(registers, decoded);
            state.sampleRise = copy.rise;
            const DrawState inMemory =
                ReadingFromMemory(state, registers, shape, source, kTextureBlock, fromMemory);
            const Primitive primitive{
                &state, PrimitiveKind::Sprite, {topLeft, bottomRight, bottomRight}};
            Shape setUp;
            ASSERT_TRUE(setUp.SetUp(primitive, state.scissor)) << index;
            ASSERT_TRUE(CopiesTexelsSideBySide(inMemory, setUp)) << index;
            for (int32_t band = setUp.bounds.top & -kBandRows; band < setUp.bounds.bottom;
                 band += kBandRows) {
                Shape inBand = setUp;
                inBand.bounds.top = std::max(band, setUp.bounds.top);
                inBand.bounds.bottom = std::min(band + kBandRows, setUp.bounds.bottom);
                GetFastestShapeFiller()(state, inBand);
                GetFastestShapeFiller()(inMemory, inBand);
            }
            ASSERT_EQ(std::memcmp(fromMemory.GetBytes(), fromDecoded.GetBytes(), kComparedBytes), 0)
                << index << (hasAlpha ? " with the texture's alpha" : "");
        }
    }
}

/// A clear fills whole blocks at once, and the strips around them. It takes the pixels that a flat
/// rectangle takes where a fog that leaves every colour as it is sends it to the loop that fogs, on
/// every target that its blocks can meet: a depth buffer that overlaps the frame, where which of
/// the two a place keeps depends on the order of the writes, here across strips of the frame cut
/// into four bands; a buffer narrower than the clear, whose rows fold onto the rows below; one that
/// wraps at the end of memory; a depth buffer that is only read; and 24-bit frames. Bands of 16
/// rows hold no whole page, and of 64 rows, over more rows, do.
TEST(PixelPipeline, ClearsTakeThePixelsOfRectanglesThatFogLeavesAsTheyAre)
{
    constexpr uint32_t kLastPage = kPageCount - 1;
    const struct {
        Frame frame;
        ZBuffer depth;
    } cases[] = {
        {{16, 10, PixelFormat::Colour32}, {36, PixelFormat::Depth32}},
        {{16, 10, PixelFormat::Colour32, 0xff00ff00}, {36, PixelFormat::Depth24}},
        {{16, 10, PixelFormat::Colour32}, {13, PixelFormat::Depth32}},
        {{16, 10, PixelFormat::Colour32}, {21, PixelFormat::Depth32}},
        {{16, 10, PixelFormat::Colour32}, {7, PixelFormat::Depth24}},
        {{16, 4, PixelFormat::Colour32}, {60, PixelFormat::Depth32}},
        {{16, 4, PixelFormat::Colour32}, {20, PixelFormat::Depth24}},
        {{16, 1, PixelFormat::Colour32, 0x00ff00ff}, {17, PixelFormat::Depth32}},
        {{kLastPage - 5, 10, PixelFormat::Colour32}, {100, PixelFormat::Depth32}},
        {{100, 10, PixelFormat::Colour32}, {kLastPage - 3, PixelFormat::Depth24}},
        {{kLastPage - 5, 10, PixelFormat::Colour32}, {3, PixelFormat::Depth32}},
        {{16, 10, PixelFormat::Colour24}, {100, PixelFormat::Depth32}},
        {{16, 10, PixelFormat::Colour24, 0x0000ff00}, {100, PixelFormat::Depth24, true}},
        {{16, 10, PixelFormat::Colour32}, {16, PixelFormat::Depth32, true}},
        {{16, 10, PixelFormat::Colour32}, {18, PixelFormat::Depth24}},
    };
    const struct {
        int32_t bottom, bandRows;
    } clears[] = {{61, 16}, {125, 64}};
    // Other pixels around, the same for every case.
    std::mt19937 random;
    Memory before;
    std::generate_n(before.GetWords(), kMemoryBytes / sizeof(uint32_t), std::ref(random));
    for (const auto& [frame, depth] : cases) {
        for (const auto& [bottom, bandRows] : clears) {
            for (const ShapeFiller fill : {&FillShapePortable, GetFastestShapeFiller()}) {
                Memory cleared, fogged;
                std::memcpy(cleared.GetBytes(), before.GetBytes(), kMemoryBytes);
                std::memcpy(fogged.GetBytes(), before.GetBytes(), kMemoryBytes);
                const Vertex topLeft{.x = 3 * kSubpixels, .y = 5 * kSubpixels};
                const Vertex bottomRight{.x = 601 * kSubpixels,
                                         .y = bottom * int32_t{kSubpixels},
                                         .z = 0x8765'4321,
                                         .fog = UINT8_MAX,
                                         .colour = {200, 150, 100, 50}};
                for (Memory* memory : {&cleared, &fogged}) {
                    Registers registers{
                        .prim = {.type = PrimType::Sprite, .fogged = memory == &fogged}};
                    registers.contexts[0] = {
                        .scissor = {0, 639, 0, 127},
                        .test = {.testsDepth = true, .depthTest = DepthTest::Always},
                        .frame = frame,
                        .zBuffer = depth,
                    };
                    DrawState state(registers, *memory);
                    const Primitive primitive{
                        &state, PrimitiveKind::Sprite, {topLeft, bottomRight, bottomRight}};
                    for (int32_t band = 0; band < bottom; band += bandRows) {
                        if (Shape shape;
                            shape.SetUp(primitive, {0, band, INT32_MAX, band + bandRows})) {
                            fill(state, shape);
                        }
                    }
                }
                EXPECT_EQ(std::memcmp(cleared.GetBytes(), fogged.GetBytes(), kMemoryBytes), 0)
                    << frame.page << " " << frame.bufferWidth << " " << depth.page << " " << bottom;
            }
        }
    }
}

/// A triangle whose colour, depth and fog change only down the screen is shaded once for each row
/// of pixels. It takes the pixels that it takes where a fog that is off changes across the
/// triangle, and so leaves it to the loop that shades every pixel, on any target, with any tests,
/// blending and masks.
TEST(PixelPipeline, TrianglesShadedDownOnlyTakeThePixelsOfAnyShading)
{
    constexpr size_t kComparedBytes = (kDepth.page + 2) * kPageBytes;
    for (const ShapeFiller fill : {&FillShapePortable, GetFastestShapeFiller()}) {
        std::mt19937 random;
        const auto bits = [&] { return uint64_t{random()} << 32 | random(); };
        Memory shadedDown, shadedAcross;
        std::generate_n(shadedDown.GetBytes(), kComparedBytes, std::ref(random));
        std::memcpy(shadedAcross.GetBytes(), shadedDown.GetBytes(), kComparedBytes);
        for (int i = 0; i < 1000; ++i) {
            Registers registers{.prim = FromBits<Prim>(bits())};
            registers.prim.textured = registers.prim.fogged = false;
            registers.contexts[int(registers.prim.context)] = MakeRandomContext(random, i);
            const auto corner = [&](int32_t x, int32_t y) {
                return Vertex{.x = x,
                              .y = y,
                              .z = uint32_t(random() >> 8),
                              .fog = uint32_t(random() % 256),
                              .colour = std::bit_cast<std::array<uint8_t, 4>>(uint32_t(random()))};
            };
            const auto place = [&] { return int32_t(random() % 1100) - 40; };
            // Two corners on one row, alike; the third anywhere.
            const int32_t y = place();
            Vertex first = corner(place(), y);
            Vertex second = first;
            second.x = place();
            const Vertex third = corner(place(), place());
            DrawShadedDownAndAcross(fill, registers, {first, second, third}, shadedDown,
                                    shadedAcross);
            ASSERT_EQ(std::memcmp(shadedDown.GetBytes(), shadedAcross.GetBytes(), kComparedBytes),
                      0)
                << i;
        }
    }
}

/// An edge whose value wraps within the target covers a row in several runs, as the loop that
/// shades every pixel finds them; one shaded down finds the same.
TEST(PixelPipeline, RowsThatAnEdgeCrossesOftenTakeThePixelsOfAnyShading)
{
    constexpr int32_t kWidth = 64;
    constexpr int32_t kHeight = 8;
    // Steps of 1 << 28 wrap past the greatest value every eight columns.
    constexpr Edge kWrapping{1 << 28, 0, 0};
    for (const ShapeFiller fill : {&FillShapePortable, GetFastestShapeFiller()}) {
        Registers registers;
        registers.contexts[0] = {.scissor = {0, kWidth - 1, 0, kHeight - 1},
                                 .frame = {0, 1, PixelFormat::Colour32}};
        Shape shape{};
        shape.bounds = {0, 0, kWidth, kHeight};
        shape.edges = {kWrapping, Edge{}, Edge{}};
        shape.atOrigin[kRed] = 200;
        shape.atOrigin[kQ] = 1;
        shape.perY[kRed] = 1;
        Memory shadedDown, shadedAcross;
        fill(DrawState(registers, shadedDown), shape);
        // The fog is off: a slope across changes no pixel, but takes the shape to the other loop.
        shape.perX[kFog] = 1.0f / 1024;
        fill(DrawState(registers, shadedAcross), shape);
        Pixels across(kWidth * kHeight);
        for (int32_t y = 0; y < kHeight; ++y) {
            shadedAcross.ReadRow(BufferLayout<32>(0, 1), 0, y,
                                 std::span(across).subspan(y * kWidth, kWidth));
        }
        EXPECT_EQ(std::ranges::count(across, 0u), kWidth * kHeight / 2);
        EXPECT_EQ(std::memcmp(shadedDown.GetBytes(), shadedAcross.GetBytes(), kPageBytes), 0);
    }
}

/// Triangles with corners anywhere in the range of positions, over the widest target: their rows
/// run through several strips of columns, and their edges reach values near the limits of a lane.
/// Shaded down, each takes the pixels that it takes where a fog that is off changes across it.
TEST(PixelPipeline, WideTrianglesShadedDownOnlyTakeThePixelsOfAnyShading)
{
    constexpr int32_t kLargest = 0xffff;
    for (const ShapeFiller fill : {&FillShapePortable, GetFastestShapeFiller()}) {
        std::mt19937 random;
        Memory shadedDown, shadedAcross;
        std::generate_n(shadedDown.GetWords(), kMemoryBytes / sizeof(uint32_t), std::ref(random));
        std::memcpy(shadedAcross.GetBytes(), shadedDown.GetBytes(), kMemoryBytes);
        for (int i = 0; i < 300; ++i) {
            Registers registers{.prim = {.type = PrimType::Triangle, .blended = i % 2 == 0}};
            registers.contexts[0] = {
                .scissor = {0, 2047, uint32_t(i % 64), uint32_t(i % 64 + 11)},
                .alpha = kAdd,
                .test = {.testsDepth = i % 3 == 0, .depthTest = DepthTest::Greater},
                .frame = {0, 32, PixelFormat::Colour32},
                .zBuffer = {128, PixelFormat::Depth32},
            };
            // Far corners in turn with near ones, whose edges are short.
            const int32_t reach = i % 4 ? kLargest : 64 * kSubpixels;
            const auto place = [&] { return int32_t(random() % (2 * reach + 1)) - reach; };
            const int32_t y = place();
            Vertex first{.x = place(),
                         .y = y,
                         .z = uint32_t(random()),
                         .fog = uint32_t(random() % 256),
                         .colour = std::bit_cast<std::array<uint8_t, 4>>(uint32_t(random()))};
            Vertex second = first;
            second.x = place();
            const Vertex third{.x = place(), .y = place(), .z = uint32_t(random())};
            DrawShadedDownAndAcross(fill, registers, {first, second, third}, shadedDown,
                                    shadedAcross);
            ASSERT_EQ(std::memcmp(shadedDown.GetBytes(), shadedAcross.GetBytes(), kMemoryBytes), 0)
                << i;
        }
    }
}

}  // namespace
}  // namespace host::gs
