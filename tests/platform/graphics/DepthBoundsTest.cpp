#include "platform/graphics/gs/DepthBounds.h"
#include "platform/graphics/gs/PixelPipeline.h"
#include "tests/support/graphics/GsScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace host::gs {
namespace {

using support::GsColour;
using TestRegister = gs::Test;

constexpr int32_t kSubpixels = 16;
/// Where the script's targets start, in pixels of GS space.
constexpr uint32_t kOrigin = 1024;

/// Random triangles, each tested against the stored depths and then drawn, over depths that they
/// raise as they go: a hidden shape is one that, filled, changes no byte, shapes just in front of
/// what is stored and just behind it are both met, and the way that any processor takes hides the
/// same ones.
TEST(DepthBounds, HideOnlyShapesThatTheDepthTestFailsThroughout)
{
    constexpr uint32_t kDepthPage = 16;
    constexpr uint32_t kSize = 64;
    const struct {
        DepthTest test;
        PixelFormat format;
    } cases[] = {
        {DepthTest::GreaterOrEqual, PixelFormat::Depth24},
        {DepthTest::Greater, PixelFormat::Depth24},
        {DepthTest::GreaterOrEqual, PixelFormat::Depth32},
        {DepthTest::Greater, PixelFormat::Depth32},
    };
    const ShapeFiller fill = GetFastestShapeFiller();
    for (const auto& [test, format] : cases) {
        Memory memory;
        Registers registers;
        ContextRegisters& context = registers.contexts[0];
        context.frame.bufferWidth = 1;
        context.zBuffer = {kDepthPage, format};
        context.scissor = {0, kSize - 1, 0, kSize - 1};
        context.test = {.testsDepth = true, .depthTest = test};
        registers.prim.gouraud = true;
        const DrawState state(registers, memory);
        DepthBounds bounds;
        bounds.Reset(state.depthMask);
        DepthBounds portableBounds;
        portableBounds.Reset(state.depthMask);

        // Stored depths around a level that differs from block to block, with bits above the
        // mask that the test must not see.
        std::mt19937 random(int(test) * 2 + int(format));
        const uint32_t base = format == PixelFormat::Depth24 ? 0xff80'0000 : 0x8080'0000;
        uint32_t* depths = memory.GetWords() + kDepthPage * kPageBytes / sizeof(uint32_t);
        for (uint32_t i = 0; i < kSize * kSize; ++i) {
            depths[i] = base + i / 64 % 5 * 1000 + random() % 64;
        }
        const uint32_t level = (base & uint32_t(state.depthMask)) + 2000;

        // The frame's pages and the depth buffer's.
        constexpr size_t kComparedBytes = (kDepthPage + 2) * kPageBytes;
        std::vector<uint8_t> before(kComparedBytes);
        int hidden = 0;
        int shown = 0;
        for (int i = 0; i < 4000; ++i) {
            std::array<Vertex, 3> corners;
            const int32_t spread = int32_t(random() % 48) + 1;
            const int32_t left = int32_t(random() % kSize) - 8;
            const int32_t top = int32_t(random() % kSize) - 8;
            for (Vertex& corner : corners) {
                corner = {.x = (left + int32_t(random() % spread)) * kSubpixels +
                               int32_t(random() % kSubpixels),
                          .y = (top + int32_t(random() % spread)) * kSubpixels +
                               int32_t(random() % kSubpixels),
                          .z = level + uint32_t(random() % 4500) - 2500};
            }
            Shape shape;
            if (!shape.SetUp({&state, PrimitiveKind::Triangle, corners}, state.scissor)) {
                continue;
            }
            const bool hides = bounds.Hides(state, shape);
            ASSERT_EQ(portableBounds.HidesPortably(state, shape), hides) << i;
            if (hides) {
                std::memcpy(before.data(), memory.GetBytes(), kComparedBytes);
            }
            fill(state, shape);
            ASSERT_FALSE(hides &&
                         std::memcmp(before.data(), memory.GetBytes(), kComparedBytes) != 0)
                << int(test) << " " << int(format) << " " << i;
            (hides ? hidden : shown) += 1;
        }
        EXPECT_GT(hidden, 200) << int(test) << " " << int(format);
        EXPECT_GT(shown, 200) << int(test) << " " << int(format);
    }
}

/// Scripts drawn on a given number of rasteriser threads; the graphics are left as they were.
class DepthBoundsDrawing : public testing::Test {
protected:
    ~DepthBoundsDrawing() override
    {
        SetRasteriserThreads(0);
        ResetGraphics();
    }

    static void Start(uint32_t threads)
    {
        ResetGraphics();
        SetRasteriserThreads(threads);
    }
};

/// Bounds that a state reads from memory are those of the depths as they are when its shape comes
/// to be drawn, so a shape a step in front of what an earlier one wrote draws, and one level with
/// it or a step behind draws only where the test passes at equal depths. The depths at the shape's
/// first corner are raised, so that the blocks beyond it decide.
TEST_F(DepthBoundsDrawing, ShapesJustInFrontOfTheStoredDepthDraw)
{
    constexpr uint32_t kStored = 0x1234;
    const struct {
        DepthTest test;
        uint32_t z;
        bool drawn;
    } cases[] = {
        {DepthTest::GreaterOrEqual, kStored - 1, false},
        {DepthTest::GreaterOrEqual, kStored, true},
        {DepthTest::Greater, kStored, false},
        {DepthTest::Greater, kStored + 1, true},
        {DepthTest::GreaterOrEqual, 0, false},
        {DepthTest::Greater, 0xffffff, true},
    };
    constexpr uint32_t kBehind = GsColour(1, 2, 3, 4);
    constexpr uint32_t kDrawn = GsColour(5, 6, 7, 8);
    constexpr Frame kFrame{.page = 8, .bufferWidth = 2};
    for (const uint32_t threads : {1u, 4u}) {
        for (const auto& [test, z, drawn] : cases) {
            Start(threads);
            support::GsScript script;
            script.SetTarget(kFrame, 128, 128).Set(ZBuffer{32, PixelFormat::Depth24});
            script.Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::Always})
                .Fill(0, 0, 128, 128, kBehind, 0)
                .Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual})
                .Fill(0, 0, 128, 128, kBehind, kStored)
                .Fill(40, 40, 60, 60, kBehind, kStored - 1)
                .Fill(40, 40, 44, 42, kBehind, kStored + 2)
                .Set(TestRegister{.testsDepth = true, .depthTest = test})
                .Fill(40, 40, 60, 60, kDrawn, z);
            script.Send();
            const std::vector<uint32_t> pixels = support::ReadGsBuffer(kFrame, 128, 128);
            EXPECT_EQ(pixels[50 * 128 + 50], drawn ? kDrawn : kBehind)
                << threads << " " << int(test) << " " << z;
        }
    }
}

/// How the depths under a shape are lowered after the bounds have been taken from them.
enum class Lowering {
    /// A depth written without a test.
    UntestedWrite,
    /// A 32-bit depth, tested, over the same memory: greater as a whole, less in its low 24 bits.
    WiderDepth,
    /// Colour drawn into the depth buffer's pages, as by a target that lies there.
    ColourOverDepth,
    /// An image uploaded over them.
    Upload,
};

/// Whatever writes the depths otherwise than a depth test within their mask would, after a shape
/// has been hidden by them, a shape that the lowered depths let through draws. Each lowers one
/// block away from the shape's first corner, whose cell is read afresh for every shape.
TEST_F(DepthBoundsDrawing, ForgetWhereAnythingElseWritesTheDepths)
{
    constexpr uint32_t kBehind = GsColour(1, 2, 3, 4);
    constexpr uint32_t kDrawn = GsColour(5, 6, 7, 8);
    constexpr uint32_t kFar = 0x10;
    constexpr uint32_t kNear = 0x80'0000;
    constexpr uint32_t kBetween = 0x1000;
    constexpr Frame kFrame{.page = 8, .bufferWidth = 2};
    constexpr ZBuffer kDepth{32, PixelFormat::Depth24};
    // A buffer of 32-bit colour lays its pixels out as a 32-bit depth buffer does.
    constexpr Frame kOverDepth{.page = kDepth.page, .bufferWidth = 2};
    // The block of pixels 48 to 55 of rows 48 to 55, away from the corner where the shape starts,
    // which the bounds' first look reads: the second page of the second row of pages, and in it
    // the block of the third row and seventh column.
    constexpr uint32_t kInnerBlock = (kDepth.page + 2) * kBlocksPerPage + 28;
    for (const uint32_t threads : {1u, 4u}) {
        for (const Lowering lowering : {Lowering::UntestedWrite, Lowering::WiderDepth,
                                        Lowering::ColourOverDepth, Lowering::Upload}) {
            Start(threads);
            support::GsScript script;
            const auto tested =
                TestRegister{.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual};
            script.SetTarget(kFrame, 128, 128).Set(kDepth);
            script.Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::Always})
                .Fill(0, 0, 128, 128, kBehind, kFar)
                .Set(tested)
                .Fill(0, 0, 128, 128, kBehind, kNear)
                .Fill(32, 32, 64, 64, kDrawn, kBetween);
            switch (lowering) {
            case Lowering::UntestedWrite:
                script.Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::Always})
                    .Fill(48, 48, 56, 56, kBehind, kFar);
                break;
            case Lowering::WiderDepth: {
                // A vertex with fog has only a 24-bit depth.
                const auto corner = [](uint32_t pixels) { return (kOrigin + pixels) * kSubpixels; };
                script.Set(ZBuffer{kDepth.page, PixelFormat::Depth32})
                    .Set(Prim{.type = PrimType::Sprite}, Rgbaq{1, 2, 3, 4},
                         Xyz{corner(48), corner(48), 0x100'0000 | kFar},
                         Xyz{corner(56), corner(56), 0x100'0000 | kFar})
                    .Set(kDepth);
                break;
            }
            case Lowering::ColourOverDepth:
                script.SetTarget(kOverDepth, 128, 128)
                    .Set(TestRegister{})
                    .Fill(48, 48, 56, 56, kFar)
                    .SetTarget(kFrame, 128, 128);
                break;
            case Lowering::Upload:
                script.Upload({kInnerBlock, 2}, 8, 8, std::vector<uint32_t>(8 * 8, kFar));
                break;
            }
            script.Set(tested).Fill(32, 32, 64, 64, kDrawn, kBetween);
            script.Send();
            const std::vector<uint32_t> pixels = support::ReadGsBuffer(kFrame, 128, 128);
            EXPECT_EQ(pixels[50 * 128 + 50], kDrawn) << threads << " " << int(lowering);
        }
    }
}

/// A depth buffer a row of pages above the frame keeps the depths of rows 32 to 63 where the frame
/// keeps the colours of rows 0 to 31: colour drawn into a block there, away from the shape's first
/// corner, by a state that tests those depths lowers them, and a shape behind what was there
/// before then draws.
TEST_F(DepthBoundsDrawing, ForgetWhereAStateDrawsColourOverItsOwnDepths)
{
    constexpr uint32_t kBehind = GsColour(1, 2, 3, 4);
    constexpr uint32_t kDrawn = GsColour(5, 6, 7, 8);
    constexpr uint32_t kLowColour = GsColour(0x10, 0, 0, 0);
    constexpr uint32_t kNear = 0x80'0000;
    constexpr uint32_t kBetween = 0x1000;
    constexpr Frame kFrame{.page = 8, .bufferWidth = 2};
    for (const uint32_t threads : {1u, 4u}) {
        Start(threads);
        support::GsScript script;
        script.SetTarget(kFrame, 128, 64)
            .Set(ZBuffer{kFrame.page - kFrame.bufferWidth, PixelFormat::Depth24})
            .Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::Always})
            .Fill(0, 32, 128, 64, kBehind, kNear)
            .Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual})
            .Fill(32, 32, 64, 64, kDrawn, kBetween)
            .Fill(48, 16, 56, 24, kLowColour, kNear)
            .Fill(32, 32, 64, 64, kDrawn, kBetween);
        script.Send();
        const std::vector<uint32_t> pixels = support::ReadGsBuffer(kFrame, 128, 64);
        EXPECT_EQ(pixels[50 * 128 + 50], kDrawn) << threads;
    }
}

/// A 32-bit depth buffer two pages below a 24-bit one, under a frame that covers its first two
/// pages: a state that tests it writes colour over its own depths, and 32-bit depths into the
/// 24-bit buffer's first row of blocks that are less in their low 24 bits. A shape there behind
/// what was there before then draws.
TEST_F(DepthBoundsDrawing, ForgetWhereAStateTestsTheDepthsWithinAnotherMask)
{
    constexpr uint32_t kBehind = GsColour(1, 2, 3, 4);
    constexpr uint32_t kDrawn = GsColour(5, 6, 7, 8);
    constexpr uint32_t kNear = 0x80'0000;
    constexpr uint32_t kBetween = 0x1000;
    constexpr Frame kFrame{.page = 8, .bufferWidth = 2};
    const auto corner = [](uint32_t pixels) { return (kOrigin + pixels) * kSubpixels; };
    for (const uint32_t threads : {1u, 4u}) {
        Start(threads);
        support::GsScript script;
        script.SetTarget(kFrame, 128, 64)
            .Set(ZBuffer{12, PixelFormat::Depth24})
            .Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::Always})
            .Fill(0, 0, 128, 64, kBehind, kNear)
            .Set(TestRegister{.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual})
            .Fill(32, 0, 64, 32, kDrawn, kBetween)
            .Set(ZBuffer{10, PixelFormat::Depth32})
            // Rows 48 to 55 of the 32-bit buffer are rows 16 to 23 of the 24-bit one, away from
            // the shape's first corner.
            .Set(Prim{.type = PrimType::Sprite}, Rgbaq{1, 2, 3, 4},
                 Xyz{corner(48), corner(48), 0x100'0010}, Xyz{corner(56), corner(56), 0x100'0010})
            .Set(ZBuffer{12, PixelFormat::Depth24})
            .Fill(32, 0, 64, 32, kDrawn, kBetween);
        script.Send();
        const std::vector<uint32_t> pixels = support::ReadGsBuffer(kFrame, 128, 64);
        EXPECT_EQ(pixels[18 * 128 + 50], kDrawn) << threads;
    }
}

}  // namespace
}  // namespace host::gs
