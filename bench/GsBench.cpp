#include "platform/graphics/gs/TextureCache.h"
#include "tests/support/graphics/GsScript.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace host::gs {
namespace {

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 448;
constexpr Frame kFrame{.page = 0x40, .bufferWidth = kWidth / kBufferWidthUnit};
constexpr uint32_t kTextureBlock = 0x2800;
constexpr uint32_t kPaletteBlock = 0x3000;

/// A cleared picture, covered three times from back to front by shaded, fogged triangles with a
/// filtered 256 x 256 texture that is uploaded with them.
support::GsScript MakeFrame(uint32_t columns, uint32_t rows)
{
    std::mt19937 random;
    std::vector<uint32_t> noise(256 * 256 / 4);
    std::ranges::generate(noise, std::ref(random));

    support::GsScript script;
    script.SetTarget(kFrame, kWidth, kHeight);
    script.Set(ZBuffer{0xc0, PixelFormat::Depth24},
               Test{.testsDepth = true, .depthTest = DepthTest::Always});
    script.Fill(0, 0, kWidth, kHeight, 0);
    script.Upload({kTextureBlock, 4, PixelFormat::Indexed8}, 256, 256, noise);
    script.Upload({kPaletteBlock, 1}, 16, 16, std::vector(noise.begin(), noise.begin() + 256));
    script.Set(Tex0{kTextureBlock, 4, PixelFormat::Indexed8, 8, 8, true, {}, kPaletteBlock},
               Tex1{.magnifyLinear = true, .minify = MinFilter::Linear},
               Test{.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual});
    for (uint32_t layer = 1; layer <= 3; ++layer) {
        for (uint32_t row = 0; row < rows; ++row) {
            std::vector<support::GsVertex> strip;
            for (uint32_t i = 0; i < 2 * (columns + 1); ++i) {
                const float s = float(i / 2) / columns;
                const float t = float(row + i % 2) / rows;
                strip.push_back(
                    {s * kWidth, t * kHeight, uint32_t(random()), s, t, 1 + t, layer, 200});
            }
            script.Draw({.type = PrimType::TriangleStrip,
                         .gouraud = true,
                         .textured = true,
                         .fogged = true},
                        strip);
        }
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
    DrawFrames(state, 98, 86);
}
BENCHMARK(GsFrameOf50000Triangles)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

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
