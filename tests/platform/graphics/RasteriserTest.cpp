#include "platform/graphics/gs/Rasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <vector>

namespace host::gs {
namespace {

constexpr int32_t kSubpixels = 16;

/// A sprite over the rows from `top` to `bottom`, in a target as wide as it.
Primitive MakeSprite(const DrawState& state, int32_t top, int32_t bottom)
{
    const Vertex first{.x = 0, .y = top * kSubpixels};
    const Vertex second{.x = 64 * kSubpixels, .y = bottom * kSubpixels};
    return {&state, PrimitiveKind::Sprite, {first, second, second}};
}

TEST(Rasteriser, StartsNoMoreThreadsThanTheWorkNeeds)
{
    Memory memory;
    Registers registers;
    registers.contexts[0].frame.bufferWidth = 1;
    registers.contexts[0].scissor = {.left = 0, .right = 63, .top = 0, .bottom = 511};
    const DrawState state(registers, memory);
    const struct {
        int32_t top, bottom;
        uint32_t threads;
    } cases[] = {{0, 8, 1}, {0, 40, 3}, {0, 512, 8}};
    for (const auto& [top, bottom, threads] : cases) {
        Rasteriser rasteriser;
        rasteriser.SetThreadCount(8);
        rasteriser.Add(MakeSprite(state, top, bottom));
        rasteriser.Finish();
        EXPECT_EQ(rasteriser.GetStartedThreadCount(), threads) << bottom;
    }
}

/// Primitives near and across the scissor's corner, which lies on the first edge between bands,
/// on a grid of quarter pixels so that many have no area or length: whichever of them the
/// rasteriser drops as it adds them, and however many threads share the work, it draws the pixels
/// that filling each one's shape draws, and no others.
TEST(Rasteriser, DropsOnlyWhatWouldDrawNoPixel)
{
    constexpr uint32_t kDrawn = 0xffffffff;
    constexpr int32_t kBandEdge = 64;
    constexpr size_t kComparedWords = 3 * kPageBytes / sizeof(uint32_t);
    Registers registers;
    registers.prim.textured = false;
    registers.contexts[0].frame.bufferWidth = 1;
    registers.contexts[0].scissor = {
        .left = 8, .right = 15, .top = kBandEdge - 4, .bottom = kBandEdge + 3};
    registers.contexts[0].test.testsDepth = false;
    Memory filled, rasterised;
    const DrawState fillState(registers, filled);
    const DrawState rasteriserState(registers, rasterised);
    const ShapeFiller fill = GetFastestShapeFiller();
    for (const uint32_t threads : {1u, 4u}) {
        Rasteriser rasteriser;
        rasteriser.SetThreadCount(threads);
        std::mt19937 random;
        std::array<uint32_t, 3> blank{}, drawn{};
        for (int i = 0; i < 3000; ++i) {
            const auto kind = PrimitiveKind(i % 3);
            std::array<Vertex, 3> vertices;
            for (Vertex& vertex : vertices) {
                vertex = {.x = int32_t(random() % 64) * kSubpixels / 4 + 4 * kSubpixels,
                          .y = int32_t(random() % 64) * kSubpixels / 4 +
                               (kBandEdge - 8) * kSubpixels,
                          .colour = {0xff, 0xff, 0xff, 0xff}};
            }
            if (kind != PrimitiveKind::Triangle) {
                vertices[2] = vertices[1];
            }
            std::fill_n(filled.GetWords(), kComparedWords, 0);
            std::fill_n(rasterised.GetWords(), kComparedWords, 0);
            if (Shape shape; shape.SetUp({&fillState, kind, vertices}, fillState.scissor)) {
                fill(fillState, shape);
            }
            rasteriser.Add({&rasteriserState, kind, vertices});
            rasteriser.Finish();
            ASSERT_TRUE(std::equal(filled.GetWords(), filled.GetWords() + kComparedWords,
                                   rasterised.GetWords()))
                << threads << " " << i;
            const bool wrote = std::any_of(filled.GetWords(), filled.GetWords() + kComparedWords,
                                           [](uint32_t word) { return word == kDrawn; });
            ++(wrote ? drawn : blank)[i % 3];
        }
        for (int kind = 0; kind < 3; ++kind) {
            EXPECT_GT(blank[kind], 0u) << kind;
            EXPECT_GT(drawn[kind], 0u) << kind;
        }
    }
}

/// How the second triangle of a pair is made from the rest of a rectangle whose first half the
/// first one is.
enum class SecondHalf {
    Rest,
    /// With one corner a subpixel off: no rectangle.
    CornerMoved,
    /// With one corner a pixel down its side, which it takes its attributes from, and T the same
    /// throughout: no rectangle, nor a right angle, but flat.
    CornerMovedDown,
    /// Flat, in another colour.
    OtherColour,
    /// With S a little off along its right side, which changes the texels of some columns only.
    TexelsNudged,
    /// With T a little off along its top side, which changes the texels of some rows only.
    TexelsNudgedDown,
    /// On the first one's side of the diagonal, over it.
    Overlapping,
    /// The rest, after a triangle without area.
    RestAfterNothing,
    /// The rest, after a triangle drawn across the diagonal.
    RestAfterOther,
    /// The rest, drawn twice.
    RestTwice,
    /// The rest, in a state of its own that blends by another equation.
    RestInOtherState,
};

/// Sprites of two triangles, as a strip gives them, filtered and blended as effects are and drawn
/// through the rasteriser, take the pixels that filling each triangle's shape in turn gives, where
/// the second triangle is the rest of the first one's rectangle, drawn as one with it, and where it
/// nearly is.
TEST(Rasteriser, DrawsTheHalvesOfARectangleAsTheyWouldBeDrawnApart)
{
    constexpr int32_t kSize = 128;
    constexpr int32_t kTextureSizeLog2 = 6;
    constexpr uint32_t kFramePage = 8, kDepthPage = 32, kGreatestDepth = 4096;
    constexpr size_t kComparedBytes = (kDepthPage + 8) * kPageBytes;
    constexpr Alpha kBlends[] = {
        {BlendColour::Source, BlendColour::Destination, BlendFactor::SourceAlpha,
         BlendColour::Destination},
        {BlendColour::Source, BlendColour::Zero, BlendFactor::SourceAlpha,
         BlendColour::Destination},
        {BlendColour::Zero, BlendColour::Source, BlendFactor::SourceAlpha,
         BlendColour::Destination},
    };
    constexpr float kSteps[] = {2.0f / 3, 2, 0.4f, 1.6f, 1, 0.37f};
    constexpr SecondHalf kSecondHalves[] = {
        SecondHalf::Rest,        SecondHalf::CornerMoved,      SecondHalf::CornerMovedDown,
        SecondHalf::OtherColour, SecondHalf::TexelsNudged,     SecondHalf::TexelsNudgedDown,
        SecondHalf::Overlapping, SecondHalf::RestAfterNothing, SecondHalf::RestAfterOther,
        SecondHalf::RestTwice,   SecondHalf::RestInOtherState,
    };
    std::mt19937 random;
    DecodedTexture texture{
        kTextureSizeLog2, kTextureSizeLog2, {}, std::vector<uint32_t>(1 << 2 * kTextureSizeLog2)};
    std::ranges::generate(texture.texels, std::ref(random));
    // Depths about half of which the triangles' pass, put back for each pair.
    Memory apart, rasterised;
    std::generate_n(apart.GetBytes(), kComparedBytes, std::ref(random));
    std::memcpy(rasterised.GetBytes(), apart.GetBytes(), kComparedBytes);
    std::vector<uint32_t> depths(kSize * kSize);
    std::ranges::generate(depths, [&] { return random() % (2 * kGreatestDepth); });
    const auto putBackDepths = [&](Memory& memory) {
        std::ranges::copy(depths, memory.GetWords() + kDepthPage * kPageBytes / sizeof(uint32_t));
    };
    const ShapeFiller fill = GetFastestShapeFiller();
    std::array<std::array<int, 2>, std::size(kSecondHalves)> joinedOrNot{};
    for (const uint32_t threads : {1u, 2u, 4u}) {
        Rasteriser rasteriser;
        rasteriser.SetThreadCount(threads);
        for (int i = 0; i < 1400; ++i) {
            const SecondHalf second = kSecondHalves[i % std::size(kSecondHalves)];
            // Each kind of pair with each blend, depth that is written or not, and other states.
            Registers registers{
                .prim = {.textured = random() % 11 != 0, .blended = random() % 5 != 0}};
            registers.contexts[0] = {
                .tex0 = {.widthLog2 = kTextureSizeLog2,
                         .heightLog2 = kTextureSizeLog2,
                         .hasAlpha = true,
                         .function = TextureFunction::Modulate},
                .tex1 = {.magnifyLinear = true, .minify = MinFilter::Linear},
                .scissor = {.left = 2, .right = kSize - 3, .top = 1, .bottom = kSize - 2},
                .alpha = kBlends[random() % std::size(kBlends)],
                .test = {.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual},
                .frame = {.page = kFramePage, .bufferWidth = kSize / kBufferWidthUnit},
                .zBuffer = {.page = kDepthPage,
                            .format = PixelFormat::Depth24,
                            .readOnly = random() % 3 != 0},
            };
            putBackDepths(apart);
            putBackDepths(rasterised);
            DrawState apartState(registers, apart);
            DrawState rasterisedState(registers, rasterised);
            Registers otherRegisters = registers;
            otherRegisters.prim.blended = true;
            otherRegisters.contexts[0].alpha = kBlends[(random() % 2 + 1) % std::size(kBlends)];
            DrawState otherApartState(otherRegisters, apart);
            DrawState otherRasterisedState(otherRegisters, rasterised);
            if (registers.prim.textured) {
                apartState.SetTexture(registers, texture);
                rasterisedState.SetTexture(registers, texture);
                otherApartState.SetTexture(otherRegisters, texture);
                otherRasterisedState.SetTexture(otherRegisters, texture);
            }

            // In subpixels, reaching past the scissor at times.
            const int32_t left = int32_t(random() % (kSize * kSubpixels)) - 8 * kSubpixels;
            const int32_t top = int32_t(random() % (kSize * kSubpixels)) - 8 * kSubpixels;
            const int32_t right = left + int32_t(random() % (40 * kSubpixels)) + 1;
            const int32_t bottom = top + int32_t(random() % (40 * kSubpixels)) + 1;
            const float stepS = kSteps[random() % std::size(kSteps)] / (1 << kTextureSizeLog2);
            const float stepT = kSteps[random() % std::size(kSteps)] / (1 << kTextureSizeLog2);
            const float startS = float(random() % 64) / 64, startT = float(random() % 64) / 64;
            const float q = random() % 4 ? 1 : float(random() % 64 + 32) / 64;
            const Vertex corner{
                .z = uint32_t(random() % kGreatestDepth),
                .colour = std::bit_cast<std::array<uint8_t, 4>>(uint32_t(random()) | 0x4040'4040u)};
            const auto at = [&](int32_t x, int32_t y) {
                Vertex vertex = corner;
                vertex.x = x;
                vertex.y = y;
                vertex.s = (startS + stepS * float(x - left) / kSubpixels) * q;
                vertex.t = (startT + stepT * float(y - top) / kSubpixels) * q;
                vertex.q = q;
                return vertex;
            };
            const Vertex topLeft = at(left, top), topRight = at(right, top);
            const Vertex bottomLeft = at(left, bottom), bottomRight = at(right, bottom);
            std::vector<std::array<Vertex, 3>> triangles{{bottomLeft, bottomRight, topLeft}};
            std::array<Vertex, 3> rest{bottomRight, topLeft, topRight};
            switch (second) {
            case SecondHalf::CornerMoved:
                rest[2].x += 1;
                break;
            case SecondHalf::CornerMovedDown:
                rest[2] = at(right, top + kSubpixels);
                // With T the same throughout, so that both stay flat.
                for (auto* half : {&triangles.front(), &rest}) {
                    for (Vertex& vertex : *half) {
                        vertex.t = startT * q;
                    }
                }
                break;
            case SecondHalf::OtherColour:
                for (Vertex& vertex : rest) {
                    vertex.colour[1] ^= 0x10;
                }
                break;
            case SecondHalf::TexelsNudged: {
                // Along the right side, so that only S varies across and only T down.
                const float nudge = float(random() % 8 + 1) / (kFixedOne << kTextureSizeLog2) / 4;
                rest[0].s += nudge * q;
                rest[2].s += nudge * q;
                break;
            }
            case SecondHalf::TexelsNudgedDown: {
                // Along the top side, so that only T varies down and only S across.
                const float nudge = float(random() % 8 + 1) / (kFixedOne << kTextureSizeLog2) / 4;
                rest[1].t += nudge * q;
                rest[2].t += nudge * q;
                break;
            }
            case SecondHalf::Overlapping:
                rest = {bottomLeft, bottomRight, topRight};
                break;
            case SecondHalf::RestAfterNothing:
                triangles.push_back({topLeft, topRight, topRight});
                break;
            case SecondHalf::RestAfterOther: {
                // In a colour of its own, so that the order in which it and the rest are drawn
                // shows.
                std::array<Vertex, 3> other{bottomLeft, topRight,
                                            at(left + (right - left) / 4, top)};
                for (Vertex& vertex : other) {
                    vertex.colour = {0x80, 0x20, 0x60, 0x50};
                }
                triangles.push_back(other);
                break;
            }
            case SecondHalf::RestTwice:
                triangles.push_back(rest);
                break;
            default:
                break;
            }
            triangles.push_back(rest);

            for (size_t k = 0; k < triangles.size(); ++k) {
                const bool inOther =
                    second == SecondHalf::RestInOtherState && k + 1 == triangles.size();
                const DrawState& apartDrawn = inOther ? otherApartState : apartState;
                const Primitive primitive{&apartDrawn, PrimitiveKind::Triangle, triangles[k]};
                if (Shape shape; shape.SetUp(primitive, apartDrawn.scissor)) {
                    fill(apartDrawn, shape);
                }
                rasteriser.Add({inOther ? &otherRasterisedState : &rasterisedState,
                                PrimitiveKind::Triangle, triangles[k]});
            }
            rasteriser.Finish();
            ASSERT_EQ(std::memcmp(apart.GetBytes(), rasterised.GetBytes(), kComparedBytes), 0)
                << threads << " " << i;

            // Whether the pair would join, as the rasteriser that sets shapes up as they are
            // added asks.
            const Primitive first{&apartState, PrimitiveKind::Triangle, triangles.front()};
            const Primitive last{&apartState, PrimitiveKind::Triangle, rest};
            const auto firstHalf = HalfRectangle::Find(first);
            const auto lastHalf = HalfRectangle::Find(last);
            Shape firstShape, lastShape;
            if (threads == 1 && firstShape.SetUp(first, apartState.scissor) &&
                lastShape.SetUp(last, apartState.scissor)) {
                const bool joins = firstHalf && lastHalf && lastHalf->IsRestOf(*firstHalf) &&
                                   firstShape.TakeOtherHalf(lastShape, apartState.sampler);
                ++joinedOrNot[i % std::size(kSecondHalves)][joins];
            }
        }
    }
    // The pairs that are the rest mostly join, and the nudged ones at times too; those that are
    // not never do. The rest in another state would join but for the state, which the pixels
    // above hold to keeping it apart.
    for (size_t kind = 0; kind < std::size(kSecondHalves); ++kind) {
        const auto [notJoined, joined] = joinedOrNot[kind];
        switch (kSecondHalves[kind]) {
        case SecondHalf::Rest:
        case SecondHalf::RestAfterNothing:
        case SecondHalf::RestAfterOther:
        case SecondHalf::RestTwice:
        case SecondHalf::RestInOtherState:
            EXPECT_GT(joined, 8 * notJoined) << kind;
            break;
        case SecondHalf::TexelsNudged:
        case SecondHalf::TexelsNudgedDown:
            EXPECT_GT(joined, 0) << kind;
            EXPECT_GT(notJoined, 0) << kind;
            break;
        default:
            EXPECT_EQ(joined, 0) << kind;
            EXPECT_GT(notJoined, 0) << kind;
        }
    }
}

TEST(Rasteriser, CountsTheCoresThatTheProcessMayUse)
{
    EXPECT_GE(CountUsableCores(), 1u);
    EXPECT_LE(CountUsableCores(), std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace
}  // namespace host::gs
