#include "platform/graphics/gs/Rasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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

TEST(Rasteriser, CountsTheCoresThatTheProcessMayUse)
{
    EXPECT_GE(CountUsableCores(), 1u);
    EXPECT_LE(CountUsableCores(), std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace
}  // namespace host::gs
