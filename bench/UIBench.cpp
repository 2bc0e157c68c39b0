/*
 * Times one frame of interface work in an engine set up by hand: managers first, then a render
 * fixture, a font over a generated sheet, and the animations. Each pass draws the text inside a
 * scene and then steps the scheduler, and heap allocations are counted over the same stretch. The
 * font, the pixmap and the animations are released before the fixture and the managers go, and the
 * managers go in the reverse of the order they were created in.
 */
#include "core/memory/Heap.h"
#include "core/memory/Memory.h"
#include "core/tasks/Scheduler.h"
#include "files/streams/StreamManager.h"
#include "game/ui/Anim2DKinds.h"
#include "game/ui/Render2D.h"
#include "platform/kernel/Clock.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/render/RenderFixture.h"

#include <benchmark/benchmark.h>

#include <deque>

namespace game {
namespace {

using namespace support;

/// One frame of the interface: a text of 300 characters, wrapped in a box and centred, laid out
/// and handed to the device inside a scene, and the scheduler advancing 200 looping animations.
void TextAndAnimationsInAFrame(benchmark::State& state)
{
    constexpr int kAnimations = 200;
    constexpr size_t kCharacters = 300;

    CoreFixture core;
    StreamManager::Create();
    PixmapManager::Create(false);
    FontManager::Create();
    RefPtr<Font> font;
    {
        RenderFixture render;
        MemoryInput sheet(WritePixmap(TextureWriter(Image(128, 128))));
        RefPtr<RefCounted> pixmap = PixmapManager::Get().Load(sheet, "sheet"_sym);
        FontWriter writer{.pixmap = "sheet", .ascent = 12, .baseHeight = 12, .leading = 4};
        writer.spaceWidth = 4;
        for (char c = 'a'; c <= 'z'; ++c) {
            // Cells of 16 by 16, eight to a row: 'k' is letter 10, so it lies at x = 2 * 16 = 32,
            // y = 1 * 16 = 16. The 26 letters take four rows, 64 of the sheet's 128 lines.
            writer.glyphs.push_back(
                {c, float((c - 'a') % 8 * 16), float((c - 'a') / 8 * 16), 12, 16});
        }
        MemoryInput input(writer.Write());
        font = static_cast<Font*>(FontManager::Get().Load(input, "bench"_sym).Get());

        std::string text;
        while (text.size() < kCharacters) {
            text += "the quick brown fox jumps over the lazy dog ";
        }
        // Seven repeats of the 44 characters give 308, cut here to exactly 300.
        text.resize(kCharacters);

        // A deque does not move its elements when it grows at the end, so an animation keeps its
        // address once Start has run on it.
        std::deque<AlphaAnim2D> animations;
        for (int i = 0; i < kAnimations; ++i) {
            animations.push_back(
                *AlphaAnim2D::ParseText("{pulse 3,1, (1,0.5), (0,0.25), (0.5,0.5)}"));
            animations.back().Start();
        }

        RenderDevice& device = RenderDevice::Get();
        uint64_t allocations = 0;
        for (auto _ : state) {
            const uint32_t before = GetMainHeap().GetAllocCount();
            SceneParams scene = RenderFixture::ScreenScene();
            device.BeginFrame();
            device.DrawScene(scene);
            float height = 0;
            Render2D::DrawText2D(font.Get(), text.c_str(), {0.1f, 0.1f, 10}, 0.8f, height, 0, 2,
                                 {1, 1, 1, 1}, nullptr);
            device.EndScene();
            Scheduler::Get().Update(kFrameTime);
            Scheduler::Get().PostUpdate();
            allocations += GetMainHeap().GetAllocCount() - before;

            // Ending the frame and waiting for the blank stay out of the time, or the wait would
            // count as work.
            state.PauseTiming();
            device.EndFrame();
            host::WaitForVerticalBlank();
            state.ResumeTiming();
        }
        state.counters["heap_allocations_per_frame"] = {static_cast<double>(allocations),
                                                        benchmark::Counter::kAvgIterations};
        animations.clear();
        // `font` is declared outside this block, so without this it would outlive both the render
        // fixture and FontManager.
        font = nullptr;
        pixmap = nullptr;
    }
    FontManager::Destroy();
    PixmapManager::Destroy();
    StreamManager::Destroy();
}
BENCHMARK(TextAndAnimationsInAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace game
