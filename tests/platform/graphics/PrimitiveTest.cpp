#include "platform/graphics/gs/Primitive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace host::gs {
namespace {

/// Two shapes with the same bits in every field, padding lanes included.
void ExpectSameBits(const Shape& shape, const Shape& other, int index)
{
    static_assert(std::has_unique_object_representations_v<Bounds>);
    EXPECT_EQ(std::memcmp(&shape, &other, sizeof shape), 0) << index;
}

/// Random corners, colours, depths up to the greatest and fog, of every kind and in both states of
/// shading: the faster set-up that this processor may run gives each primitive the bits of every
/// field that the set-up of any processor gives it, and the same answer. Corners lie on a grid
/// that is often coarse, so that edges lie along the axes, slopes are zero and areas vanish, and
/// otherwise range far enough for the edges' products to need all of 64 bits.
TEST(Shape, SetsUpAsAnyProcessorDoes)
{
    Memory memory;
    std::mt19937 random;
    const auto pick = [&](uint32_t range) { return uint32_t(random() % range); };
    for (int i = 0; i < 40000; ++i) {
        Registers registers;
        registers.prim.gouraud = i % 2;
        const DrawState state(registers, memory);
        const int32_t grid = i % 3 == 0 ? 1 : i % 3 == 1 ? 16 : 1 << 12;
        const int32_t reach = i % 5 == 0 ? 1 << 24 : 1 << 16;
        const auto kind = PrimitiveKind(pick(3));
        std::array<Vertex, 3> vertices;
        for (Vertex& vertex : vertices) {
            vertex = {
                .x = (int32_t(pick(2 * reach)) - reach) / grid * grid,
                .y = (int32_t(pick(2 * reach)) - reach) / grid * grid,
                .z = i % 4 == 0 ? UINT32_MAX - pick(256) : uint32_t(random()),
                .fog = pick(256),
                .colour = {uint8_t(random()), uint8_t(random()), uint8_t(random()),
                           uint8_t(random())},
                .s = float(int32_t(random())) / float(1 << 20),
                .t = float(int32_t(random())) / float(1 << 20),
                .q = float(pick(1 << 16) + 1) / float(1 << 12),
            };
        }
        if (kind != PrimitiveKind::Triangle) {
            vertices[2] = vertices[1];
        }
        const Primitive primitive{&state, kind, vertices};
        const Bounds bounds{0, 0, 64, 64};
        Shape fastest, portable;
        std::memset(static_cast<void*>(&fastest), 0x5a, sizeof fastest);
        std::memset(static_cast<void*>(&portable), 0x5a, sizeof portable);
        const bool drawn = fastest.SetUpWithin(primitive, bounds);
        ASSERT_EQ(drawn, portable.SetUpWithinPortably(primitive, bounds)) << i;
        if (drawn) {
            ExpectSameBits(fastest, portable, i);
        }
    }
}

/// Spelled out: the triangle from (0, 0) to (2, 2) to (0, 2), in pixels, with depths up to the
/// greatest, so that the set-up is held to the rule and not only to itself. Its edges run from
/// each corner to the next; a left edge keeps the pixels on it, the others lose them by a
/// subpixel before the shift to whole pixels.
TEST(Shape, SetsUpATriangleByTheRule)
{
    Memory memory;
    Registers registers;
    registers.prim.gouraud = true;
    const DrawState state(registers, memory);
    const Vertex first{.x = 0, .y = 0, .z = UINT32_MAX, .fog = 255, .colour = {0, 0, 0, 128}};
    const Vertex second{.x = 32, .y = 32, .z = UINT32_MAX, .colour = {64, 0, 0, 128}, .s = 2};
    const Vertex third{.x = 0, .y = 32, .z = 0, .colour = {0, 32, 0, 128}, .t = 2};
    for (const bool portably : {false, true}) {
        Shape shape;
        const Primitive primitive{&state, PrimitiveKind::Triangle, {first, second, third}};
        const Bounds bounds{0, 0, 2, 2};
        ASSERT_TRUE(portably ? shape.SetUpWithinPortably(primitive, bounds)
                             : shape.SetUpWithin(primitive, bounds));
        const Edge diagonal{.perX = -32, .perY = 32, .atZero = -1};
        const Edge bottom{.perX = 0, .perY = -32, .atZero = (32 * 32 - 1) >> 4};
        const Edge left{.perX = 32, .perY = 0, .atZero = 0};
        for (const auto& [edge, expected] : {std::pair{shape.edges[0], diagonal},
                                             {shape.edges[1], bottom},
                                             {shape.edges[2], left}}) {
            EXPECT_EQ(edge.perX, expected.perX) << portably;
            EXPECT_EQ(edge.perY, expected.perY) << portably;
            EXPECT_EQ(edge.atZero, expected.atZero) << portably;
        }
        // A pixel across adds half of the second corner's values less the third's; one down, half
        // of the third's less the first's.
        EXPECT_EQ(shape.atOrigin[kDepth], float(UINT32_MAX)) << portably;
        EXPECT_EQ(shape.perY[kDepth], -float(UINT32_MAX) / 2) << portably;
        EXPECT_EQ(shape.perX[kDepth], float(UINT32_MAX) / 2) << portably;
        EXPECT_EQ(shape.perX[kRed], 32) << portably;
        EXPECT_EQ(shape.perY[kGreen], 16) << portably;
        EXPECT_EQ(shape.perX[kGreen], -16) << portably;
        EXPECT_EQ(shape.atOrigin[kFog], 255) << portably;
        EXPECT_EQ(shape.perY[kFog], -127.5f) << portably;
        EXPECT_EQ(shape.perX[kS], 1) << portably;
        EXPECT_EQ(shape.perY[kT], 1) << portably;
    }
}

}  // namespace
}  // namespace host::gs
