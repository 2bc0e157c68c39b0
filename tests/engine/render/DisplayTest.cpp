/*
 * Follows frames from the moment they are built to the moment they are on the screen, and checks
 * what the device and its memory hold on to meanwhile. SubmitFrame queues a frame of one colour
 * without waiting, and each simulated vertical blank then moves the display on by one field, so
 * most display tests work by counting blanks. Others hold the DMA to imitate busy hardware, or
 * record register writes. The tests at the end cover leaks and the choice between the render heap
 * and the main heap.
 */
#include "core/memory/Heap.h"
#include "platform/graphics/packets/PacketWriter.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Console.h"
#include "tests/engine/render/RenderTest.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/render/RegisterWrites.h"

namespace qelRender {
namespace {

class DisplayTest : public RenderTest {
protected:
    /// Builds a frame that is all of one colour, without waiting for it to be shown.
    static void SubmitFrame(float red, float green, float blue)
    {
        SceneParams params = WorldScene();
        // Nothing is drawn into the scene, so the fog colour fills the picture.
        Device().SetFog({.red = red, .green = green, .blue = blue});
        Device().BeginFrame();
        Device().DrawScene(params);
        Device().EndScene();
        EXPECT_TRUE(Device().EndFrame());
    }

    static Rgba DrawNextField()
    {
        host::WaitForVerticalBlank();
        return ReadBackBuffer().At(0, 0);
    }

    static void WaitFields(int count)
    {
        for (int i = 0; i < count; ++i) {
            host::WaitForVerticalBlank();
        }
    }
};

TEST_F(DisplayTest, ShowsQueuedFramesInTurnAndThenRepeatsTheLast)
{
    SubmitFrame(1, 0, 0);
    EXPECT_TRUE(Device().CanBeginFrame());
    SubmitFrame(0, 1, 0);
    // Two frames may be queued. The next can begin only after a vertical blank has taken one of
    // them.
    EXPECT_FALSE(Device().CanBeginFrame());

    EXPECT_THAT(DrawNextField(), IsColour(kRed, 0));
    EXPECT_TRUE(Device().CanBeginFrame());
    EXPECT_THAT(DrawNextField(), IsColour(kGreen, 0));
    // The back buffer is already green while the screen still shows red. The third blank has no
    // new frame, so it draws green again and brings the earlier green to the screen.
    EXPECT_THAT(ReadScreen().At(256, 224), IsColour(kRed, 0)) << "the screen is a list behind";
    EXPECT_THAT(DrawNextField(), IsColour(kGreen, 0));
    EXPECT_THAT(ReadScreen().At(256, 224), IsColour(kGreen, 0));
}

TEST_F(DisplayTest, BeginFrameWaitsOnlyWhenNoListIsFree)
{
    host::WaitForVerticalBlank();
    const uint64_t start = host::GetVerticalBlankCount();
    for (int i = 0; i < 5; ++i) {
        SubmitFrame(0, 0, 0);
    }
    // The first two frames find a free list, and each of the other three waits one blank: 5 - 2 =
    // 3.
    EXPECT_EQ(host::GetVerticalBlankCount() - start, 3u);
}

TEST_F(DisplayTest, TintsAndFadesThePictureOnItsWayToTheScreen)
{
    SubmitFrame(0.4f, 0.4f, 0.4f);
    Device().SetScreenTint(0.5f, 1, 5);
    // One blank to draw the frame and one more to bring it to the screen.
    WaitFields(2);
    // 0.4 of 255 is 102. Red is halved to 51 and green is kept. The factor of 5 for blue is capped
    // at 255/128, which gives 203.
    EXPECT_THAT(ReadScreen().At(100, 100), IsColour({51, 102, 102 * 255 / 128}, 1));

    Device().SetScreenTint(0, 0, 0);
    Device().SetScreenAlpha(0.5f);
    WaitFields(1);
    // These are halves of the tinted values 51, 102 and 203, so the fade shows after one field
    // while the zero tint has not turned the picture black.
    EXPECT_THAT(ReadScreen().At(100, 100), IsColour({25, 51, 102}, 1));
}

TEST_F(DisplayTest, DropsAFrameThatOverflowsItsList)
{
    // Puts a good red frame on show first, so that a repeated frame can be told from the green one
    // that is to be dropped.
    SubmitFrame(1, 0, 0);
    WaitFields(1);

    const std::vector<PrimitiveVertex> vertices(60'000);
    const std::vector<LineVertex> ends(60'000);
    const std::vector<Sprite> sprites(30'000);
    RenderObject* object = MakeObject(ModelWriter().Add({.mesh = MakeSheet(10)}));
    SceneParams params = WorldScene();
    Device().SetFog({.green = 1});
    Device().BeginFrame();
    Device().DrawScene(params);
    // 15,000 quads, 30,000 lines and 30,000 sprites are more than the list can hold. An ordinary
    // object is drawn after them, so that path meets the overflow too.
    Device().DrawQuads(nullptr, vertices.data(), vertices.size() / 4, 0);
    Device().DrawLines(ends.data(), ends.size() / 2, 0);
    Device().DrawSprites(nullptr, sprites.data(), sprites.size(), 0);
    object->Draw(Place());
    Device().EndScene();
    EXPECT_FALSE(Device().EndFrame());
    // The dropped frame is not shown even in part: red is repeated. The blue frame below then
    // shows that the list can be used again.
    EXPECT_THAT(DrawNextField(), IsColour(kRed, 0));

    SubmitFrame(0, 0, 1);
    EXPECT_THAT(DrawNextField(), IsColour(kBlue, 0));
}

TEST_F(DisplayTest, ReportsEveryFourthVerticalBlankThatFindsTheHardwareBusy)
{
    constexpr const char* kMessage = "PS2RenderDevice VBlank timeout : VIF1_MARK=";
    const host::ConsoleCapture console;

    host::SetDmaHeld(true);
    // The first blank does not find the hardware busy yet. The next four do, so the message is due
    // on the fifth.
    WaitFields(4);
    EXPECT_FALSE(console.Contains(kMessage));
    WaitFields(1);
    EXPECT_TRUE(console.Contains(kMessage));
    EXPECT_EQ(host::GetBackgroundColour(), 0xff0000u);

    host::SetDmaHeld(false);
    WaitFields(1);
    EXPECT_EQ(host::GetBackgroundColour(), 0u);
}

TEST_F(DisplayTest, SuspendWaitsForTheHardwareAndThenLeavesItAlone)
{
    // The first blank after Suspend() begins to wait releases the hardware. Being a plain function
    // pointer, the same value can be used to remove the listener.
    constexpr host::VerticalBlankListener kRelease = [] { host::SetDmaHeld(false); };

    SubmitFrame(1, 0, 0);
    host::SetDmaHeld(true);
    WaitFields(1);
    host::AddVerticalBlankListener(kRelease);
    Device().Suspend();
    host::RemoveVerticalBlankListener(kRelease);
    EXPECT_FALSE(host::IsDmaBusy(host::DmaChannel::Vif1));

    // A frame can still be built while the device is suspended, but the blanks leave it in the
    // queue. Red stays until Resume(), and green follows on the next field.
    SubmitFrame(0, 1, 0);
    EXPECT_THAT(DrawNextField(), IsColour(kRed, 0));
    Device().Resume();
    EXPECT_THAT(DrawNextField(), IsColour(kGreen, 0));
    EXPECT_THAT(At(Render([] { Draw(MakeSquare(0, 0, 9, kDistance, kBlue)); }), 0, 0),
                IsColour(kBlue));
}

TEST_F(DisplayTest, TheResetAndEachFrameStartWithTestsThatPassEveryPixel)
{
    // The depth test on and passing all; the alpha test off, with its function set to pass all.
    constexpr uint64_t kPassEveryPixel = 0x30002;
    const support::RegisterWrites writes;
    Device().Suspend();
    Device().Resume();
    // Suspending and resuming writes the register exactly once, so entry 0 is the reset's and
    // entry 1 below is the first write of the frame.
    EXPECT_THAT(writes.Of(host::gs::Register::Test), testing::ElementsAre(kPassEveryPixel));

    SubmitFrame(1, 0, 0);
    WaitFields(1);
    const std::vector<uint64_t> tests = writes.Of(host::gs::Register::Test);
    ASSERT_GT(tests.size(), 1u);
    EXPECT_EQ(tests[1], kPassEveryPixel);
}

TEST_F(DisplayTest, CapturesTheBackBufferAsOpaqueWords)
{
    Device().SetFog({.red = 1, .green = 0.2f, .blue = 0});
    // The square sits low in the picture, so the black pixel turns up in the last row, 447, at the
    // middle column, 256. The captured rows therefore run from top to bottom.
    Render([] { Draw(MakeSquare(0, -220, 9, kDistance, kBlack)); });

    int width = 0, height = 0;
    const RenderBlock<uint32_t[]> pixels(Device().CaptureFrameBuffer(width, height));
    ASSERT_EQ(std::pair(width, height), std::pair(512, 448));
    // Red 1 gives ff, green 0.2 gives 51 or 33 in hex, and blue gives 00. Alpha fills the top
    // byte.
    EXPECT_EQ(pixels[0], 0xffff3300);
    EXPECT_EQ(pixels[447 * 512 + 256], 0xff000000);
}

TEST_F(DisplayTest, KeepsWhatIsReleasedForTwoMoreFrames)
{
    struct Watched : RenderTarget {
        explicit Watched(bool& alive) : RenderTarget(64, 64, {}, 1), alive(alive) {}
        ~Watched() override { alive = false; }
        bool& alive;
    };

    bool alive = true;
    // Released while the first frame is being built, the target must live through the second,
    // since lists that are still queued may refer to it. It goes with the third.
    Render([&] { (new Watched(alive))->Release(); });
    Render([] {});
    EXPECT_TRUE(alive);
    Render([] {});
    EXPECT_FALSE(alive);
}

TEST(RenderDevice, LeavesNothingBehind)
{
    // The fixture is built and destroyed inside the lambda, so its own teardown is part of what is
    // measured.
    support::ExpectNoLeaks([] {
        support::RenderFixture fixture;
        Texture* texture = fixture.MakeTexture(Image(8, 8));
        RenderObject* object =
            fixture.MakeObject(ModelWriter().Add({.mesh = Mesh::Sphere(9)}), {texture});
        SceneParams params = fixture.WorldScene();
        params.ownTarget = true;
        fixture.Render([&] { object->Draw(MatrixTranslation({0, 0, -50})); }, params);
    });
}

/// What the graphics host keeps of a list that it runs, to replay it, stays off the engine's heap.
TEST(RenderMemory, TheGraphicsHostKeepsNothingOfAListOnTheEngineHeap)
{
    using host::DmaTag;
    using host::VifCode;
    // Each tag fills one entry together with its two codes, so three tags fit exactly. Static
    // storage keeps the list itself out of the leak count.
    static host::Qword s_list[3];
    host::PacketWriter writer(s_list);
    writer.Tag(DmaTag::Continue(0), VifCode::Mark(1), VifCode::Base(2));
    writer.Tag(DmaTag::Continue(0), VifCode::Offset(3), VifCode::CallProgram(0));
    writer.Tag(DmaTag::End(), VifCode::SetCycle(4, 1), VifCode::Nop());
    host::ResetGraphics();
    {
        // The check ends before the second reset, so anything that the host keeps for a replay
        // still exists when the count is taken.
        const support::LeakCheck leaks;
        host::StartDmaChain(host::DmaChannel::Vif1, s_list);
    }
    host::ResetGraphics();
}

TEST(RenderMemory, UsesTheRenderHeapUnlessItIsFullOrBypassed)
{
    alignas(16) static std::byte s_memory[8192];
    RegionHeap heap(s_memory, sizeof s_memory, 16);
    const support::LeakCheck leaks;
    EXPECT_EQ(SetRenderHeap(&heap), nullptr);

    void* inside = RenderAllocAligned(100, 64, AllocKind::RModel);
    // 10,000 bytes cannot fit into a heap of 8192, so the block comes from the main heap.
    void* tooLarge = RenderAlloc(10'000, AllocKind::RModel);
    // Returns the previous setting, hence false here and true on the way back. The next 100 bytes
    // would fit into the render heap, so only the bypass sends them to the main one.
    EXPECT_FALSE(SetRenderHeapBypass(true));
    void* bypassed = RenderAlloc(100, AllocKind::RModel);
    EXPECT_TRUE(SetRenderHeapBypass(false));

    EXPECT_TRUE(heap.Contains(inside));
    EXPECT_EQ(AddressToWord(inside) % 64, 0u);
    EXPECT_TRUE(GetMainHeap().IsAllocated(tooLarge) && GetMainHeap().IsAllocated(bypassed));
    EXPECT_GE(RenderBlockSize(inside), 100u);
    // RenderFree is not told where a block came from, and must return each one to its own heap
    // even though the bypass has been switched back since.
    for (void* block : {inside, tooLarge, bypassed}) {
        RenderFree(block);
    }
    EXPECT_TRUE(heap.IsEmpty());
    // The render heap is taken out again before `heap` goes out of scope, so that later
    // allocations cannot reach it.
    EXPECT_EQ(SetRenderHeap(nullptr), &heap);
}

}  // namespace
}  // namespace qelRender
