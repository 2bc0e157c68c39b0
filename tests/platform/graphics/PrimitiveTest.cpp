#include "platform/graphics/gs/Primitive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace host::gs {
namespace {

/// Two shapes with the same bits in every field, padding lanes included. Both are filled with one
/// byte before they are set up, so that any padding between fields compares alike.
void ExpectSameBits(const Shape& shape, const Shape& other, int index)
{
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

/// Spelled out, in pixels: two triangles with corners at (0, 0) and (0, 2), and the second at
/// (2, 2) or at (2, 0), with depths up to the greatest, so that the set-up is held to the rule and
/// not only to itself. Their edges run from each corner to the next; a top or left edge keeps the
/// pixels on it, the others lose them by a subpixel before the shift to whole pixels. The first
/// triangle has a left edge, the second a top and a left.
TEST(Shape, SetsUpATriangleByTheRule)
{
    Memory memory;
    Registers registers;
    registers.prim.gouraud = true;
    const DrawState state(registers, memory);
    const Vertex first{.x = 0, .y = 0, .z = UINT32_MAX, .fog = 255, .colour = {0, 0, 0, 128}};
    const Vertex third{.x = 0, .y = 32, .z = 0, .colour = {0, 32, 0, 128}, .t = 2};
    constexpr float kGreatestDepth = float(UINT32_MAX);
    const Edge toBottomRight{.perX = -32, .perY = 32, .atZero = -1};
    const Edge bottom{.perX = 0, .perY = -32, .atZero = (32 * 32 - 1) >> 4};
    const Edge top{.perX = 0, .perY = 32, .atZero = 0};
    const Edge toBottomLeft{.perX = -32, .perY = -32, .atZero = (32 * 32 - 1) >> 4};
    const Edge left{.perX = 32, .perY = 0, .atZero = 0};
    // Per pixel across and down, in the order of `Attribute`: red, green, blue, alpha, S, T, Q,
    // depth, fog. Across (2, 2), a pixel adds half of the second corner's values less the
    // third's; across (2, 0), half of the second's less the first's. Down, each adds half of the
    // third's less the first's.
    const struct {
        Vertex second;
        std::array<Edge, 3> edges;
        Attributes perX;
        Attributes perY;
    } cases[] = {
        {{.x = 32, .y = 32, .z = UINT32_MAX, .colour = {64, 0, 0, 128}, .s = 2},
         {toBottomRight, bottom, left},
         {32, -16, 0, 0, 1, -1, 0, kGreatestDepth / 2, 0},
         {0, 16, 0, 0, 0, 1, 0, -kGreatestDepth / 2, -127.5f}},
        {{.x = 32, .y = 0, .z = UINT32_MAX, .colour = {64, 0, 0, 128}, .s = 2},
         {top, toBottomLeft, left},
         {32, 0, 0, 0, 1, 0, 0, 0, -127.5f},
         {0, 16, 0, 0, 0, 1, 0, -kGreatestDepth / 2, -127.5f}},
    };
    for (const auto& [second, edges, perX, perY] : cases) {
        for (const bool portably : {false, true}) {
            const std::string name =
                "second at y " + std::to_string(second.y) + (portably ? " portably" : "");
            Shape shape;
            const Primitive primitive{&state, PrimitiveKind::Triangle, {first, second, third}};
            const Bounds bounds{0, 0, 2, 2};
            ASSERT_TRUE(portably ? shape.SetUpWithinPortably(primitive, bounds)
                                 : shape.SetUpWithin(primitive, bounds))
                << name;
            for (size_t i = 0; i < edges.size(); ++i) {
                EXPECT_EQ(shape.edges[i].perX, edges[i].perX) << name << " edge " << i;
                EXPECT_EQ(shape.edges[i].perY, edges[i].perY) << name << " edge " << i;
                EXPECT_EQ(shape.edges[i].atZero, edges[i].atZero) << name << " edge " << i;
            }
            EXPECT_EQ(shape.atOrigin[kDepth], kGreatestDepth) << name;
            EXPECT_EQ(shape.atOrigin[kFog], 255) << name;
            EXPECT_EQ(shape.perX, perX) << name;
            EXPECT_EQ(shape.perY, perY) << name;
        }
    }
}

/// The two flat halves of random rectangles, whose texel positions often lie halfway between two
/// on either side of zero, the second's at times nudged by a fraction of a texel along its far
/// side, so that only some columns or rows, near or far from the first, take other texels, and at
/// times so far out that the loops would limit them: the faster join that this processor may run
/// gives the answer, and the shape, that the join of any processor gives.
TEST(Shape, TakesTheOtherHalfAsAnyProcessorDoes)
{
    Memory memory;
    const DrawState state(Registers{.prim = {.type = PrimType::Triangle, .textured = true}},
                          memory);
    Sampler sampler;
    sampler.scaleU = sampler.scaleV = float(kFixedOne);
    std::mt19937 random;
    const auto pick = [&](uint32_t range) { return int32_t(random() % range); };
    std::array<int, 2> joinedOrNot{};
    for (int i = 0; i < 20000; ++i) {
        const int32_t left = pick(64), top = pick(64);
        const int32_t right = left + 1 + pick(i % 2 ? 300 : 24);
        const int32_t bottom = top + 1 + pick(i % 3 ? 24 : 300);
        // In steps of half a fixed-point texel, so that many positions lie halfway between two,
        // from either side of zero.
        const auto inHalves = [&](int32_t halves) { return float(halves) / (2 * kFixedOne); };
        const float stepU = inHalves(pick(128) + 1), stepV = inHalves(pick(128) + 1);
        const float startU = inHalves(pick(2048) - 1024), startV = inHalves(pick(2048) - 1024);
        const float q = float(pick(64) + 1) / 16;
        const float far = i % 50 == 0 ? float(1 << 30) : 0;
        const auto at = [&](int32_t x, int32_t y) {
            return Vertex{.x = x * int32_t{kSubpixels},
                          .y = y * int32_t{kSubpixels},
                          .z = 7,
                          .colour = {1, 2, 3, 4},
                          .s = (far + startU + stepU * float(x - left)) * q,
                          .t = (startV + stepV * float(y - top)) * q,
                          .q = q};
        };
        std::array<Vertex, 3> first{at(left, top), at(right, top), at(left, bottom)};
        std::array<Vertex, 3> rest{at(right, top), at(right, bottom), at(left, bottom)};
        const float nudge = float(pick(8) + 1) / (4 * kFixedOne) * q;
        if (i % 3 == 1) {
            rest[0].s += nudge;
            rest[1].s += nudge;
        } else if (i % 3 == 2) {
            rest[1].t += nudge;
            rest[2].t += nudge;
        }
        const Bounds bounds{left, top, right, bottom};
        Shape one, other;
        std::memset(static_cast<void*>(&one), 0x5a, sizeof one);
        std::memset(static_cast<void*>(&other), 0x5a, sizeof other);
        if (!one.SetUpWithin({&state, PrimitiveKind::Triangle, first}, bounds) ||
            !other.SetUpWithin({&state, PrimitiveKind::Triangle, rest}, bounds)) {
            continue;
        }
        Shape portable = one;
        const bool joined = one.TakeOtherHalf(other, sampler);
        ASSERT_EQ(joined, portable.TakeOtherHalfPortably(other, sampler)) << i;
        ExpectSameBits(one, portable, i);
        ++joinedOrNot[joined];
    }
    EXPECT_GT(joinedOrNot[false], 2000);
    EXPECT_GT(joinedOrNot[true], 2000);
}

}  // namespace
}  // namespace host::gs
