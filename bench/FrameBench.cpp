/*
 * Times a frame from its submission until a pixel can be read back. The model, texture and lights
 * are made once, before the loop, and each iteration submits the same tiles again. The primitive
 * counter gives the number rasterised per frame, which shows whether the expected load was really
 * drawn.
 */
#include "platform/graphics/Graphics.h"
#include "platform/kernel/Clock.h"
#include "tests/support/render/RenderFixture.h"

#include <benchmark/benchmark.h>

namespace qelRender {
namespace {

using namespace support;

/// From submission to pixels: three layers of 7 x 7 lit, textured models of 342 triangles each,
/// drawn from back to front so that every pixel is shaded three times. The argument is the number
/// of threads.
void FrameOf50000LitTriangles(benchmark::State& state)
{
    constexpr int kLayers = 3;
    constexpr int kTiles = 7;
    // Converted to float before the division, so that seven tiles span the screen with no
    // remainder cut off.
    constexpr float kTileWidth = float{kScreenWidth} / kTiles;
    constexpr float kTileHeight = float{kScreenHeight} / kTiles;

    RenderFixture render;
    host::SetRasteriserThreads(static_cast<uint32_t>(state.range(0)));
    const Image image = Image::Checkered(256, 16, {255, 200, 100}, {40, 80, 160});
    // 19 by 9 cells of two triangles make the 342; 147 such tiles make 50,274 a frame.
    const ModelWriter tile = ModelWriter().Add(
        {.mesh = Mesh::Grid({0, 0, 0}, {kTileWidth, 0, 0}, {0, kTileHeight, 0}, 19, 9),
         .textures = {"tile"}});
    const RenderObject* object =
        render.MakeObject(tile, {render.MakeTexture(TextureWriter(image, FormatClass::Indexed8))});

    RenderDevice& device = RenderDevice::Get();
    const DirectionalLight light{{0.3f, 0.3f, 0.3f, 0}, {0, 0.6f, -0.8f, 0}};
    device.SetAmbientLight(0.2f, 0.2f, 0.2f);
    for (int index = 0; index < kDirectionalLightCount; ++index) {
        device.SetDirectionalLight(index, &light);
    }

    const uint64_t primitivesBefore = host::GetRasterisedPrimitiveCount();
    for (auto _ : state) {
        SceneParams scene = RenderFixture::WorldScene();
        device.BeginFrame();
        device.DrawScene(scene);
        for (int i = 0; i < kLayers * kTiles * kTiles; ++i) {
            // The layer is a whole number before the cast, so all 49 tiles of a layer share one
            // depth. Tile 60 lies in layer 1, a quarter unit nearer than layer 0, at column 4 of
            // row 1.
            const float nearer = static_cast<float>(i / (kTiles * kTiles)) / 4;
            object->Draw(MatrixTranslation({i % kTiles * kTileWidth - kScreenWidth / 2,
                                            i / kTiles % kTiles * kTileHeight - kScreenHeight / 2,
                                            nearer - RenderFixture::kPixelDistance}));
        }
        device.EndScene();
        device.EndFrame();
        host::WaitForVerticalBlank();

        // Reading waits for all the drawing.
        uint32_t pixel;
        // One pixel is enough to force the wait. Without it an iteration could end with triangles
        // still pending and leave their cost to the next.
        host::ReadGsImage({.bufferWidth = 1, .width = 1, .height = 1}, {&pixel, 1});
    }
    state.counters["primitives"] = {
        static_cast<double>(host::GetRasterisedPrimitiveCount() - primitivesBefore),
        benchmark::Counter::kAvgIterations};
    host::SetRasteriserThreads(0);
}
// Measured in real time, since the processor time of the calling thread would leave out what the
// rasteriser's other threads do.
BENCHMARK(FrameOf50000LitTriangles)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelRender
