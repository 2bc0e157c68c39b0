#include "platform/graphics/gs/Rasteriser.h"

#include <gtest/gtest.h>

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
    } cases[] = {{0, 8, 1}, {0, 72, 3}, {0, 512, 8}};
    for (const auto& [top, bottom, threads] : cases) {
        Rasteriser rasteriser;
        rasteriser.SetThreadCount(8);
        rasteriser.Add(MakeSprite(state, top, bottom));
        rasteriser.Finish();
        EXPECT_EQ(rasteriser.GetStartedThreadCount(), threads) << bottom;
    }
}

TEST(Rasteriser, CountsTheCoresThatTheProcessMayUse)
{
    EXPECT_GE(CountUsableCores(), 1u);
    EXPECT_LE(CountUsableCores(), std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace
}  // namespace host::gs
