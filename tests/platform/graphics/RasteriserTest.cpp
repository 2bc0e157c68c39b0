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

/// Primitives near and across the scissor's corner, on a grid of quarter pixels so that many have
/// no area or length: where the rasteriser drops one, filling its shape writes no pixel.
TEST(Rasteriser, DropsOnlyWhatWouldDrawNoPixel)
{
    constexpr uint32_t kDrawn = 0xffffffff;
    Memory memory;
    Registers registers;
    registers.prim.textured = false;
    registers.contexts[0].frame.bufferWidth = 1;
    registers.contexts[0].scissor = {.left = 8, .right = 15, .top = 8, .bottom = 15};
    registers.contexts[0].test.testsDepth = false;
    const DrawState state(registers, memory);
    const ShapeFiller fill = GetFastestShapeFiller();
    std::mt19937 random;
    std::array<uint32_t, 3> dropped{}, drawn{};
    for (int i = 0; i < 3000; ++i) {
        const auto kind = PrimitiveKind(i % 3);
        Primitive primitive{&state, kind};
        for (Vertex& vertex : primitive.vertices) {
            vertex = {.x = int32_t(random() % 64) * kSubpixels / 4 + 4 * kSubpixels,
                      .y = int32_t(random() % 64) * kSubpixels / 4 + 4 * kSubpixels,
                      .colour = {0xff, 0xff, 0xff, 0xff}};
        }
        if (kind != PrimitiveKind::Triangle) {
            primitive.vertices[2] = primitive.vertices[1];
        }
        std::fill_n(memory.GetWords(), kPageBytes / sizeof(uint32_t), 0);
        if (Shape shape; shape.SetUp(primitive, state.scissor)) {
            fill(state, shape);
        }
        const bool wrote = std::any_of(memory.GetWords(), memory.GetWords() + kPageBytes / 4,
                                       [](uint32_t word) { return word == kDrawn; });
        const bool drops = primitive.GetCoveredBounds().IsEmpty();
        EXPECT_FALSE(drops && wrote) << i;
        ++(drops ? dropped : drawn)[i % 3];
    }
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_GT(dropped[kind], 0u) << kind;
        EXPECT_GT(drawn[kind], 0u) << kind;
    }
}

TEST(Rasteriser, CountsTheCoresThatTheProcessMayUse)
{
    EXPECT_GE(CountUsableCores(), 1u);
    EXPECT_LE(CountUsableCores(), std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace
}  // namespace host::gs
