/*
 * Brings up the graphics stack for a test, runs frames on it and turns the pixels that come back
 * into images. Render wraps one scene around the caller's drawing and hands it to RenderFrame,
 * which submits the frame, waits for it and reads the back buffer. What the Make methods create
 * stays in the fixture's lists, which the destructor empties while the device still exists.
 */
#include "tests/support/render/RenderFixture.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/GameThread.h"
#include "platform/window/Screenshot.h"
#include "render/device/PS2RenderDevice.h"
#include "render/view/RenderWorld.h"

#include <numbers>

namespace support {
namespace {

MATCHER_P2(IsNearColour, colour, tolerance,
           "is within " + testing::PrintToString(tolerance) + " of " +
               testing::PrintToString(colour))
{
    return GetColourDistance(arg, colour) <= tolerance;
}

void SavePicture(const host::Picture& picture)
{
    // Counts over the whole process, so several pictures from one test get different names, such
    // as 1-Fog.png and 2-Fog.png.
    static int s_count = 0;

    const char* folder = std::getenv("VANTOREL_PICTURES");
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (folder && test) {
        const host::HostHeapScope hostHeap;
        const std::string name = std::to_string(++s_count) + "-" + test->name() + ".png";
        std::string error;
        EXPECT_TRUE(host::WriteScreenshot(picture, std::filesystem::path(folder) / name, error))
            << error;
    }
}

Image ToImage(const host::Picture& picture)
{
    SavePicture(picture);
    return Image::Make(picture.width, picture.height, [&](int x, int y) {
        // Reads the pixel's 32 bits as they stand, so Rgba must have the same size and channel
        // order as the picture's pixels.
        return std::bit_cast<Rgba>(picture.pixels[y * picture.width + x]);
    });
}

SceneParams MakeClearingScene()
{
    return {.nearClip = 4, .farClip = 4000, .mode = SceneMode::Clear};
}

}  // namespace

RenderFixture::RenderFixture()
{
    host::ResetGraphics();
    PS2RenderDevice::Create().SetFog({});
    CreateRenderWorld();
}

RenderFixture::~RenderFixture()
{
    // Users go before what they use: objects, then models, then textures, and the world and device
    // last.
    m_objects.clear();
    for (RenderModel* model : m_models) {
        model->Release();
    }
    for (Texture* texture : m_textures) {
        texture->Release();
    }
    DestroyRenderWorld();
    PS2RenderDevice::Destroy();
}

SceneParams RenderFixture::WorldScene()
{
    SceneParams params = MakeClearingScene();
    params.depthNear = 0.001f;
    // Half of this right angle has tangent 1, so at distance d the view reaches d above and below
    // the axis. At kPixelDistance, 224, that is 448 units over 448 rows, which makes a unit one
    // pixel.
    params.fov = std::numbers::pi_v<float> / 2;
    params.aspect = float{kScreenWidth} / kScreenHeight;
    return params;
}

SceneParams RenderFixture::ScreenScene()
{
    SceneParams params = MakeClearingScene();
    params.depthFar = 0.001f;
    return params;
}

Image RenderFixture::Render(const std::function<void()>& draw, SceneParams params)
{
    return RenderFrame([&] {
        RenderDevice::Get().DrawScene(params);
        draw();
        RenderDevice::Get().EndScene();
    });
}

Image RenderFixture::RenderFrame(const std::function<void()>& draw)
{
    RenderDevice& device = RenderDevice::Get();
    device.BeginFrame();
    draw();
    EXPECT_TRUE(device.EndFrame());
    // Another frame may be ahead of this one.
    const bool isSecondInLine = !device.CanBeginFrame();
    // The bool counts as 0 or 1: one blank for a frame that is next, two when another is still
    // ahead of it.
    for (int i = 0; i <= isSecondInLine; ++i) {
        host::WaitForVerticalBlank();
    }
    return ReadBackBuffer();
}

Image RenderFixture::ReadBackBuffer()
{
    host::Picture picture{kScreenWidth, kScreenHeight,
                          std::vector<uint32_t>(kScreenWidth * kScreenHeight)};
    host::ReadGsImage({kBackBufferBlock, kScreenBufferWidth, 0, 0, kScreenWidth, kScreenHeight},
                      picture.pixels);
    return ToImage(picture);
}

Image RenderFixture::ReadScreen()
{
    return ToImage(host::GetDisplayedPicture());
}

std::span<std::byte> RenderFixture::CopyToRenderMemory(const Bytes& bytes)
{
    // Aligned to a quadword because the copied blocks hold DMA data, which the hardware moves in
    // 16-byte units. Nothing here frees the memory.
    auto* block = static_cast<std::byte*>(
        RenderAllocAligned(bytes.size(), alignof(host::Qword), AllocKind::RModel));
    std::ranges::copy(std::as_bytes(std::span(bytes)), block);
    return {block, bytes.size()};
}

Texture* RenderFixture::MakeTexture(const TextureWriter& writer)
{
    const std::span<std::byte> block = CopyToRenderMemory(writer.Write());
    // A failed check is recorded but doesn't stop the test, so the device still gets the block.
    EXPECT_TRUE(IsSoundImageBlock(block));
    return m_textures.emplace_back(RenderDevice::Get().CreateTexture(block.data()));
}

Texture* RenderFixture::MakeTexture(const Image& image)
{
    return MakeTexture(TextureWriter(image).SetFiltered(false));
}

RenderModel* RenderFixture::MakeModel(const ModelWriter& writer,
                                      const std::vector<Texture*>& textures)
{
    RenderModel* model =
        RenderDevice::Get().CreateRenderModel(CopyToRenderMemory(writer.Write()), textures);
    // The destructor calls Release on each entry of m_models, so a null must not get into the
    // list.
    assert(model);
    return m_models.emplace_back(model);
}

RenderObject* RenderFixture::MakeObject(const ModelWriter& writer,
                                        const std::vector<Texture*>& textures)
{
    // Each call makes a model of its own, even for the same writer, and that model is released
    // through m_models.
    return m_objects
        .emplace_back(RenderDevice::Get().CreateRenderObject(MakeModel(writer, textures)))
        .get();
}

testing::Matcher<Rgba> IsColour(Rgba colour, int tolerance)
{
    return IsNearColour(colour, tolerance);
}

}  // namespace support
