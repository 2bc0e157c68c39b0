#include "bench/TriangleFrame.h"
#include "platform/graphics/gs/TextureCache.h"
#include "tests/support/graphics/GsScript.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace host::gs {
namespace {

constexpr uint32_t kWidth = bench::kFrameWidth;
constexpr uint32_t kHeight = bench::kFrameHeight;
constexpr Frame kFrame{.page = 0x40, .bufferWidth = kWidth / kBufferWidthUnit};
constexpr uint32_t kTextureBlock = 0x2800;
constexpr uint32_t kPaletteBlock = 0x3000;
constexpr uint32_t kTextureSideLog2 = 8;
static_assert(1 << kTextureSideLog2 == bench::kTextureSide);
constexpr uint32_t kPaletteSide = 16;
static_assert(kPaletteSide * kPaletteSide == bench::kPaletteSize);

/// A cleared picture, covered three times from back to front by shaded, fogged triangles with a
/// filtered 256 x 256 texture that is uploaded with them.
support::GsScript MakeFrame(uint32_t columns, uint32_t rows)
{
    const bench::TriangleFrame frame = bench::MakeTriangleFrame(columns, rows);
    constexpr uint32_t kTextureWidth = bench::kTextureSide / kBufferWidthUnit;
    support::GsScript script;
    script.SetTarget(kFrame, kWidth, kHeight);
    script.Set(ZBuffer{0xc0, PixelFormat::Depth24},
               Test{.testsDepth = true, .depthTest = DepthTest::Always});
    script.Fill(0, 0, kWidth, kHeight, 0);
    script.Upload({kTextureBlock, kTextureWidth, PixelFormat::Indexed8}, bench::kTextureSide,
                  bench::kTextureSide, frame.texels);
    script.Upload({kPaletteBlock, 1}, kPaletteSide, kPaletteSide, frame.palette);
    script.Set(Tex0{kTextureBlock,
                    kTextureWidth,
                    PixelFormat::Indexed8,
                    kTextureSideLog2,
                    kTextureSideLog2,
                    true,
                    {},
                    kPaletteBlock},
               Tex1{.magnifyLinear = true, .minify = MinFilter::Linear},
               Test{.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual});
    for (const std::vector<bench::FrameVertex>& vertices : frame.strips) {
        std::vector<support::GsVertex> strip;
        for (const bench::FrameVertex& v : vertices) {
            strip.push_back({v.x, v.y, v.colour, v.s, v.t, v.w, v.layer, bench::kFrameFog});
        }
        script.Draw(
            {.type = PrimType::TriangleStrip, .gouraud = true, .textured = true, .fogged = true},
            strip);
    }
    return script;
}

/// From GIF packets to pixels. The argument is the number of threads.
void DrawFrames(benchmark::State& state, uint32_t columns, uint32_t rows)
{
    const support::GsScript frame = MakeFrame(columns, rows);
    SetRasteriserThreads(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        SendToGif(frame.GetPackets());
        benchmark::DoNotOptimize(support::ReadGsBuffer(kFrame, 1, 1));
    }
    SetRasteriserThreads(0);
    ResetGraphics();
}

void GsFrameOf50000Triangles(benchmark::State& state)
{
    DrawFrames(state, bench::kColumnsOf50000, bench::kRowsOf50000);
}
BENCHMARK(GsFrameOf50000Triangles)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

/// The same picture drawn by Mesa's software OpenGL in another process, on as many threads as the
/// argument says, each frame timed by the peer itself from its first command to glFinish.
void GlFrameOf50000Triangles(benchmark::State& state)
{
#ifdef GL_PEER_PROGRAM
    const std::string command =
        "LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=" + std::to_string(state.range(0)) +
        " " GL_PEER_PROGRAM " 2>/dev/null";
    FILE* peer = popen(command.c_str(), "r");
    std::array<char, 256> renderer{};
    if (!peer || !std::fgets(renderer.data(), renderer.size(), peer)) {
        if (peer) {
            pclose(peer);
        }
        state.SkipWithError("the OpenGL peer could not be run");
        return;
    }
    state.SetLabel(std::string(renderer.data(), std::strcspn(renderer.data(), "\n")));
    for (auto _ : state) {
        double seconds = 0;
        if (std::fscanf(peer, "%lf", &seconds) != 1) {
            state.SkipWithError("the OpenGL peer stopped");
            break;
        }
        state.SetIterationTime(seconds);
    }
    pclose(peer);
#else
    state.SkipWithError("built without OpenGL");
#endif
}
BENCHMARK(GlFrameOf50000Triangles)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

void GsFrameOf6Triangles(benchmark::State& state)
{
    DrawFrames(state, 1, 1);
}
BENCHMARK(GsFrameOf6Triangles)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

/// Textures sent as the sample sends them: 32-bit, whole, each into its own blocks, 1 MB in all.
/// The argument says whether each upload brings other texels than memory holds (1) or the same
/// (0), which an image write must find out without disturbing the textures' copies.
void GsImageUploads(benchmark::State& state)
{
    constexpr uint32_t kTextures = 16;
    constexpr uint32_t kSide = 128;
    constexpr uint32_t kBlocks = kSide * kSide * 4 / kBlockBytes;
    std::mt19937 random;
    std::vector<uint32_t> texels(kSide * kSide * kTextures);
    std::ranges::generate(texels, std::ref(random));
    const auto makeUploads = [&](uint32_t change) {
        support::GsScript script;
        for (uint32_t index = 0; index < kTextures; ++index) {
            const auto first = texels.begin() + index * kSide * kSide;
            std::vector<uint32_t> image(first, first + kSide * kSide);
            image[index] ^= change;
            script.Upload({0x1000 + index * kBlocks, kSide / kBufferWidthUnit}, kSide, kSide,
                          image);
        }
        return script;
    };
    const support::GsScript uploads[] = {makeUploads(0), makeUploads(state.range(0))};
    SendToGif(uploads[0].GetPackets());
    uint32_t next = 1;
    for (auto _ : state) {
        SendToGif(uploads[next].GetPackets());
        next ^= 1;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * texels.size() * sizeof(uint32_t));
    ResetGraphics();
}
BENCHMARK(GsImageUploads)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// A texture decoded afresh, as one that was drawn into is at each use: a 512 x 512 target of 32
/// bits (0), a 256 x 256 one of 16 bits (1), and an 8-bit indexed 256 x 256 texture (2).
void GsTextureDecodes(benchmark::State& state)
{
    const Tex0 textures[] = {
        {.block = 0x800,
         .bufferWidth = 8,
         .format = PixelFormat::Colour32,
         .widthLog2 = 9,
         .heightLog2 = 9},
        {.block = 0x3400,
         .bufferWidth = 4,
         .format = PixelFormat::Colour16,
         .widthLog2 = 8,
         .heightLog2 = 8},
        {.block = 0x2800,
         .bufferWidth = 4,
         .format = PixelFormat::Indexed8,
         .widthLog2 = 8,
         .heightLog2 = 8,
         .paletteBlock = 0x3000},
    };
    const TextureSource source{.tex0 = ToBits(textures[state.range(0)])};
    Memory memory;
    std::mt19937 random;
    std::generate_n(memory.GetWords(), kMemoryBytes / sizeof(uint32_t), std::ref(random));
    TextureCache cache;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.Decode(source, memory).texels.data());
        cache.ReleaseAll();
        cache.Invalidate(source.GetPages(), TextureCache::Change::DrawnInto);
    }
    const auto texels = int64_t(1) << (textures[state.range(0)].widthLog2 * 2);
    state.SetItemsProcessed(int64_t(state.iterations()) * texels);
}
BENCHMARK(GsTextureDecodes)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace host::gs
