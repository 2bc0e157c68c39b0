#include "platform/graphics/gs/Display.h"
#include "platform/graphics/gs/PixelPipeline.h"
#include "platform/graphics/gs/TextureCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace host::gs {
namespace {

// The pixel loops alone, fed shapes one band of 32 rows at a time, as the rasteriser cut them when
// these figures were first taken; it now cuts bands of 64 rows with up to three threads and 16 with
// more.

constexpr int32_t kWidth = 512;
constexpr int32_t kHeight = 448;
constexpr int32_t kBandRows = 32;
constexpr Frame kFrame{.page = 0x40, .bufferWidth = kWidth / kBufferWidthUnit};
constexpr ZBuffer kDepth{.page = 0xc0, .format = PixelFormat::Depth24};

/// `context` drawing into the picture's frame and depth, its scissor the whole picture.
ContextRegisters OnPicture(ContextRegisters context)
{
    context.scissor = {0, kWidth - 1, 0, kHeight - 1};
    context.frame = kFrame;
    context.zBuffer = kDepth;
    return context;
}

DecodedTexture MakeNoise(int32_t widthLog2, int32_t heightLog2)
{
    std::mt19937 random;
    DecodedTexture texture{
        widthLog2, heightLog2, {}, std::vector<uint32_t>(1u << (widthLog2 + heightLog2))};
    std::ranges::generate(texture.texels, std::ref(random));
    return texture;
}

Vertex MakeVertex(float x, float y, float s, float t, float q = 1, uint32_t z = 0,
                  uint32_t colour = 0x80808080, uint32_t fog = 0)
{
    return {int32_t(x * kSubpixels),
            int32_t(y * kSubpixels),
            z,
            fog,
            std::bit_cast<std::array<uint8_t, 4>>(colour),
            s * q,
            t * q,
            q};
}

/// Draws every primitive into each band of rows that it touches, band after band.
void FillBands(Memory& memory, const DrawState& state, const std::vector<Primitive>& primitives,
               int32_t rows, benchmark::State& benchState)
{
    const ShapeFiller fill = GetFastestShapeFiller();
    std::vector<Bounds> bounds;
    for (const Primitive& primitive : primitives) {
        bounds.push_back(primitive.GetBounds());
    }
    for (auto _ : benchState) {
        std::fill_n(memory.GetBytes() + kDepth.page * kPageBytes, kWidth * kHeight * 4, 0);
        for (int32_t top = 0; top < rows; top += kBandRows) {
            const Bounds band{0, top, kWidth, top + kBandRows};
            for (size_t i = 0; i < primitives.size(); ++i) {
                if (Shape shape;
                    !bounds[i].Intersect(band).IsEmpty() && shape.SetUp(primitives[i], band)) {
                    fill(state, shape);
                }
            }
        }
        benchmark::DoNotOptimize(memory.GetBytes()[0]);
    }
    benchState.SetItemsProcessed(benchState.iterations() * kWidth * rows);
}

/// Strips of 32 columns across the picture, `height` rows down, one texel to a pixel across and
/// `texelRows` rows of texels down from the second.
std::vector<Primitive> MakeCopyStrips(const DrawState& state, int32_t height, int32_t texelRows)
{
    std::vector<Primitive> strips;
    for (int32_t left = 0; left < kWidth; left += 32) {
        const float right = float(left + 32);
        const Vertex corner = MakeVertex(right, float(height), right + 0.5f, 1 + float(texelRows));
        strips.push_back({&state,
                          PrimitiveKind::Sprite,
                          {MakeVertex(float(left), 0, float(left) + 0.5f, 1), corner, corner}});
    }
    return strips;
}

/// The state of a filtered, untested and unblended sprite of `picture`, a square of 512 texels,
/// drawn to the frame within its first `scissorHeight` lines.
DrawState MakePictureState(Memory& memory, const DecodedTexture& picture, uint32_t scissorHeight)
{
    Registers registers{.prim = {.type = PrimType::Sprite, .textured = true, .usesUv = true}};
    registers.contexts[0] = {
        .tex0 = {.widthLog2 = 9, .heightLog2 = 9},
        .tex1 = {.magnifyLinear = true, .minify = MinFilter::Linear},
        .scissor = {0, kWidth - 1, 0, scissorHeight - 1},
        .frame = kFrame,
    };
    DrawState state(registers, memory);
    state.SetTexture(registers, picture);
    return state;
}

/// A picture drawn to a display of twice its lines, in 16 strips of 32 columns, one texel to a
/// pixel across and each line midway between two rows of texels, as the display copy draws.
void PixelFillDisplayCopy(benchmark::State& benchState)
{
    Memory memory;
    const DecodedTexture picture = MakeNoise(9, 9);
    DrawState state = MakePictureState(memory, picture, 2 * kHeight);
    state.sampleRise = 0.5f;
    FillBands(memory, state, MakeCopyStrips(state, 2 * kHeight, 2 * kHeight), 2 * kHeight,
              benchState);
}
BENCHMARK(PixelFillDisplayCopy)->Unit(benchmark::kMillisecond);

/// The display's copy as the game sends it, its texels read from GS memory: a picture of 448 lines
/// into a field of 224, each line the mean of two, and the same strips drawn to the display at
/// twice the field's height, one line of the picture to each. Bands of 64 rows, as the rasteriser
/// cuts them for up to three threads.
void PixelFillDisplayCopyFromMemory(benchmark::State& benchState)
{
    constexpr int32_t kCopyBandRows = 64;
    constexpr int32_t kFieldHeight = kHeight / 2;
    constexpr uint32_t kPictureBlock = 0x40 * kBlocksPerPage;
    Memory memory;
    std::mt19937 random;
    std::generate_n(memory.GetWords() + kPictureBlock * kBlockBytes / sizeof(uint32_t),
                    kWidth * kHeight, std::ref(random));
    Registers registers{.prim = {.type = PrimType::Sprite, .textured = true, .usesUv = true}};
    registers.contexts[0] = {
        .tex0 = {.block = kPictureBlock,
                 .bufferWidth = kWidth / kBufferWidthUnit,
                 .widthLog2 = 9,
                 .heightLog2 = 9},
        .tex1 = {.magnifyLinear = true, .minify = MinFilter::Linear},
        .scissor = {0, kWidth - 1, 0, kFieldHeight - 1},
        .frame = {.page = 0, .bufferWidth = kWidth / kBufferWidthUnit},
    };
    const TextureSource source = registers.GetTextureSource();
    const DecodedTexture shape = GetTextureShape(source);
    DrawState state(registers, memory);
    state.SetTexture(registers, shape);
    state.sampler.memoryWords = memory.GetWords();
    state.sampler.memoryLayout = BufferLayout<32>(kPictureBlock, kWidth / kBufferWidthUnit);
    Display display;
    display.SetBuffer({.page = 0, .width = kWidth, .height = kFieldHeight});
    const DrawState lines = display.Redirect(state);

    const std::vector<Primitive> strips = MakeCopyStrips(state, kFieldHeight, kHeight);
    std::vector<Primitive> lineStrips;
    for (const Primitive& strip : strips) {
        lineStrips.push_back(Display::GetCounterpart(strip, lines));
    }
    const ShapeFiller fill = GetFastestShapeFiller();
    const auto drawInBands = [&](const DrawState& target, const std::vector<Primitive>& drawn) {
        for (int32_t top = 0; top < target.scissor.bottom; top += kCopyBandRows) {
            const Bounds band =
                Bounds{0, top, kWidth, top + kCopyBandRows}.Intersect(target.scissor);
            for (const Primitive& primitive : drawn) {
                if (Shape setUp; setUp.SetUp(primitive, band)) {
                    fill(target, setUp);
                }
            }
        }
    };
    for (auto _ : benchState) {
        drawInBands(state, strips);
        drawInBands(lines, lineStrips);
        benchmark::DoNotOptimize(memory.GetBytes()[0]);
        benchmark::DoNotOptimize(display.GetBytes()[0]);
    }
    benchState.SetItemsProcessed(benchState.iterations() * kWidth * (kFieldHeight + kHeight));
}
BENCHMARK(PixelFillDisplayCopyFromMemory)->Unit(benchmark::kMillisecond);

/// Untextured sprite that clears colour and depth.
void PixelFillClear(benchmark::State& benchState)
{
    Memory memory;
    Registers registers{.prim = {.type = PrimType::Sprite}};
    registers.contexts[0] =
        OnPicture({.test = {.testsDepth = true, .depthTest = DepthTest::Always}});
    const DrawState state(registers, memory);
    const Vertex corner = MakeVertex(kWidth, kHeight, 0, 0, 1, 0, 0x80402010);
    FillBands(memory, state,
              {{&state, PrimitiveKind::Sprite, {MakeVertex(0, 0, 0, 0), corner, corner}}}, kHeight,
              benchState);
}
BENCHMARK(PixelFillClear)->Unit(benchmark::kMillisecond);

/// A picture of three quarters of the display's width and height magnified to fill it, and to fill
/// its width in half its height, as a game that draws its scene smaller stretches it onto the
/// display's lines and into a field: filtered, untested and unblended.
void PixelFillUpscale(benchmark::State& benchState)
{
    constexpr float kStep = 0.75f;
    Memory memory;
    const DecodedTexture picture = MakeNoise(9, 9);
    DrawState state = MakePictureState(memory, picture, kHeight);
    const Vertex origin = MakeVertex(0, 0, 0, 0);
    const Vertex lines = MakeVertex(kWidth, kHeight, kStep * kWidth, kStep * kHeight);
    const Vertex field = MakeVertex(kWidth, kHeight / 2, kStep * kWidth, kStep * kHeight);
    FillBands(memory, state,
              {{&state, PrimitiveKind::Sprite, {origin, lines, lines}},
               {&state, PrimitiveKind::Sprite, {origin, field, field}}},
              kHeight, benchState);
}
BENCHMARK(PixelFillUpscale)->Unit(benchmark::kMillisecond);

/// Sparks and smoke: 2,000 squares of 13 x 15 pixels, each two triangles whose texture is shrunk to
/// half, blended over the picture, tested against the depth and by alpha, and fogged.
void PixelFillParticles(benchmark::State& benchState)
{
    Memory memory;
    const DecodedTexture texture = MakeNoise(6, 6);
    Registers registers{.prim = {.type = PrimType::Triangle,
                                 .textured = true,
                                 .fogged = true,
                                 .blended = true,
                                 .usesUv = true},
                        .fogColour = {40, 60, 80}};
    registers.contexts[0] = OnPicture({
        .tex0 = {.widthLog2 = 6, .heightLog2 = 6, .hasAlpha = true},
        .tex1 = {.magnifyLinear = true, .minify = MinFilter::Linear},
        .alpha = {BlendColour::Source, BlendColour::Destination, BlendFactor::SourceAlpha,
                  BlendColour::Destination},
        .test = {.testsAlpha = true,
                 .alphaTest = AlphaTest::Greater,
                 .testsDepth = true,
                 .depthTest = DepthTest::GreaterOrEqual},
    });
    DrawState state(registers, memory);
    state.SetTexture(registers, texture);
    std::mt19937 random;
    std::vector<Primitive> triangles;
    for (int i = 0; i < 2000; ++i) {
        const float x = float(random() % (kWidth - 16)), y = float(random() % (kHeight - 16));
        const uint32_t z = 1000 + random() % 1000, fog = 100 + random() % 150;
        const auto corner = [&](float cx, float cy) {
            return MakeVertex(x + cx, y + cy, 2 * cx, 2 * cy, 1, z, 0x80808080, fog);
        };
        const Vertex a = corner(0, 0), b = corner(13, 0), c = corner(0, 15), d = corner(13, 15);
        triangles.push_back({&state, PrimitiveKind::Triangle, {a, b, c}});
        triangles.push_back({&state, PrimitiveKind::Triangle, {b, d, c}});
    }
    FillBands(memory, state, triangles, kHeight, benchState);
}
BENCHMARK(PixelFillParticles)->Unit(benchmark::kMillisecond);

/// Glows and flames: 3,000 squares of 8 x 16 to 32 x 48 pixels, tinted and blended over the
/// picture, tested against the depth without writing it, with a texture magnified by half, shrunk
/// to half, or at a step of their own. Each is two triangles, or one rectangle.
void FillSprites(benchmark::State& benchState, PrimitiveKind kind)
{
    Memory memory;
    const DecodedTexture texture = MakeNoise(8, 8);
    Registers registers{
        .prim = {.type = PrimType::Triangle, .textured = true, .blended = true, .usesUv = true}};
    registers.contexts[0] = OnPicture({
        .tex0 = {.widthLog2 = 8, .heightLog2 = 8, .hasAlpha = true},
        .tex1 = {.magnifyLinear = true, .minify = MinFilter::Linear},
        .alpha = {BlendColour::Source, BlendColour::Destination, BlendFactor::SourceAlpha,
                  BlendColour::Destination},
        .test = {.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual},
    });
    registers.contexts[0].zBuffer.readOnly = true;
    DrawState state(registers, memory);
    state.SetTexture(registers, texture);
    constexpr struct {
        float width, height, step;
    } kSquares[] = {{32, 48, 2.0f / 3}, {8, 16, 2}, {16, 16, 0.4f}, {16, 8, 1.6f}};
    std::mt19937 random;
    std::vector<Primitive> primitives;
    for (int i = 0; i < 3000; ++i) {
        const auto& [width, height, step] = kSquares[i % std::size(kSquares)];
        const float x = float(random() % (kWidth - 48)), y = float(random() % (kHeight - 48));
        const float s = float(random() % 64) + 0.5f, t = float(random() % 64) + 0.5f;
        const uint32_t z = random() % 2000;
        const auto corner = [&](float cx, float cy) {
            return MakeVertex(x + cx, y + cy, s + step * cx, t + step * cy, 1, z, 0x80276e80);
        };
        const Vertex a = corner(0, 0), b = corner(width, 0), c = corner(0, height),
                     d = corner(width, height);
        if (kind == PrimitiveKind::Sprite) {
            primitives.push_back({&state, PrimitiveKind::Sprite, {a, d, d}});
        } else {
            primitives.push_back({&state, PrimitiveKind::Triangle, {a, b, c}});
            primitives.push_back({&state, PrimitiveKind::Triangle, {b, d, c}});
        }
    }
    FillBands(memory, state, primitives, kHeight, benchState);
}

void PixelFillSprites(benchmark::State& benchState)
{
    FillSprites(benchState, PrimitiveKind::Triangle);
}
BENCHMARK(PixelFillSprites)->Unit(benchmark::kMillisecond);

void PixelFillSpriteRectangles(benchmark::State& benchState)
{
    FillSprites(benchState, PrimitiveKind::Sprite);
}
BENCHMARK(PixelFillSpriteRectangles)->Unit(benchmark::kMillisecond);

/// Distant detail: 40,000 shaded, fogged, depth-tested triangles of a few pixels each, whose
/// texture is sampled at the nearest texel, as most of a fight's unfiltered surfaces arrive.
void PixelFillSmallTriangles(benchmark::State& benchState)
{
    Memory memory;
    const DecodedTexture texture = MakeNoise(6, 6);
    Registers registers{
        .prim = {.type = PrimType::Triangle, .gouraud = true, .textured = true, .fogged = true},
        .fogColour = {40, 60, 80}};
    registers.contexts[0] = OnPicture({
        .tex0 = {.widthLog2 = 6, .heightLog2 = 6, .hasAlpha = true},
        .test = {.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual},
    });
    DrawState state(registers, memory);
    state.SetTexture(registers, texture);
    std::mt19937 random;
    std::vector<Primitive> triangles;
    for (int i = 0; i < 40000; ++i) {
        const float x = float(random() % (kWidth - 8)), y = float(random() % (kHeight - 8));
        const float width = float(2 + random() % 5), height = float(2 + random() % 4);
        const uint32_t fog = 100 + random() % 150;
        const auto corner = [&](float cx, float cy) {
            // Drawn one after the other, as the order of a call's arguments is the compiler's:
            // the colour first, as it was drawn when these figures were first taken.
            const uint32_t colour = random();
            const uint32_t z = random() & 0xffffff;
            return MakeVertex(x + cx + 0.3f, y + cy + 0.6f, (x + cx) / 64, (y + cy) / 64, 1, z,
                              colour, fog);
        };
        triangles.push_back(
            {&state, PrimitiveKind::Triangle, {corner(0, 0), corner(width, 0), corner(0, height)}});
    }
    FillBands(memory, state, triangles, kHeight, benchState);
}
BENCHMARK(PixelFillSmallTriangles)->Unit(benchmark::kMillisecond);

/// A backdrop: the picture covered by two triangles shaded from top to bottom alone, tested
/// against the depth, which they all pass, and writing it.
void PixelFillBackdrop(benchmark::State& benchState)
{
    Memory memory;
    Registers registers{.prim = {.type = PrimType::Triangle, .gouraud = true}};
    registers.contexts[0] =
        OnPicture({.test = {.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual}});
    const DrawState state(registers, memory);
    const auto corner = [&](float x, float y) {
        return MakeVertex(x, y, 0, 0, 1, 100, y == 0 ? 0x80a06040 : 0x80204060);
    };
    const Vertex a = corner(0, 0), b = corner(kWidth, 0), c = corner(0, kHeight),
                 d = corner(kWidth, kHeight);
    FillBands(memory, state,
              {{&state, PrimitiveKind::Triangle, {a, b, c}},
               {&state, PrimitiveKind::Triangle, {b, d, c}}},
              kHeight, benchState);
}
BENCHMARK(PixelFillBackdrop)->Unit(benchmark::kMillisecond);

/// The picture covered three times from back to front by shaded, fogged, depth-tested triangles
/// of about 500 pixels, with `texture` in perspective, `repeats` times across the picture.
void FillLayeredScene(benchmark::State& benchState, const DecodedTexture& texture, const Tex1& tex1,
                      float repeats)
{
    Memory memory;
    Registers registers{
        .prim = {.type = PrimType::Triangle, .gouraud = true, .textured = true, .fogged = true},
        .fogColour = {40, 60, 80}};
    registers.contexts[0] = OnPicture({
        .tex0 = {.widthLog2 = uint32_t(texture.widthLog2),
                 .heightLog2 = uint32_t(texture.heightLog2),
                 .hasAlpha = true},
        .tex1 = tex1,
        .test = {.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual},
    });
    DrawState state(registers, memory);
    state.SetTexture(registers, texture);
    std::mt19937 random;
    std::vector<Primitive> triangles;
    constexpr int32_t kCell = 32;
    for (uint32_t layer = 1; layer <= 3; ++layer) {
        for (int32_t y = 0; y < kHeight; y += kCell) {
            for (int32_t x = 0; x < kWidth; x += kCell) {
                const auto corner = [&](int32_t cx, int32_t cy) {
                    const float q = 1 + float(cy) / kHeight;
                    return MakeVertex(float(cx) + 0.3f, float(cy) + 0.6f,
                                      repeats * float(cx) / kWidth, repeats * float(cy) / kHeight,
                                      q, layer << 16 | (random() & 0xffff), uint32_t(random()),
                                      100 + layer * 40);
                };
                const Vertex a = corner(x, y);
                const Vertex b = corner(x + kCell, y);
                const Vertex c = corner(x, y + kCell);
                const Vertex d = corner(x + kCell, y + kCell);
                triangles.push_back({&state, PrimitiveKind::Triangle, {a, b, c}});
                triangles.push_back({&state, PrimitiveKind::Triangle, {b, d, c}});
            }
        }
    }
    FillBands(memory, state, triangles, kHeight, benchState);
}

/// With a filtered 256 x 256 texture.
void PixelFillScene(benchmark::State& benchState)
{
    FillLayeredScene(benchState, MakeNoise(8, 8),
                     {.magnifyLinear = true, .minify = MinFilter::Linear}, 1);
}
BENCHMARK(PixelFillScene)->Unit(benchmark::kMillisecond);

/// With four levels of a 256 x 256 texture, repeated four times, each pixel's level of detail
/// lying between the first two levels by its Q, so that each pixel blends two of them.
void PixelFillMipmappedScene(benchmark::State& benchState)
{
    constexpr int32_t kLevels = 4;
    DecodedTexture texture = MakeNoise(8, 8);
    for (int32_t level = 1; level < kLevels; ++level) {
        texture.levelStart[level] = int32_t(texture.texels.size());
        texture.texels.resize(texture.texels.size() + (size_t{1} << 2 * (8 - level)));
    }
    std::mt19937 random;
    std::ranges::generate(texture.texels, std::ref(random));
    FillLayeredScene(benchState, texture,
                     {.lastLevel = kLevels - 1,
                      .magnifyLinear = true,
                      .minify = MinFilter::LinearMipLinear,
                      .lodOffset = 16},
                     4);
}
BENCHMARK(PixelFillMipmappedScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace host::gs
