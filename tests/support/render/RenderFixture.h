#pragma once

#include "render/RenderDevice.h"
#include "render/model/RenderObject.h"
#include "tests/support/render/ModelWriter.h"
#include "tests/support/render/TextureWriter.h"

#include <gmock/gmock.h>

#include <functional>

namespace support {

/// For its lifetime: fresh graphics hardware, the render device and the main render world. Scenes
/// are cleared to black until a test sets another fog colour.
///
/// When the environment variable VANTOREL_PICTURES names a folder, every picture that a test takes
/// is written there.
class RenderFixture {
public:
    /// In the world scene, one unit at this distance from the camera is one pixel: the point
    /// (x, y, -kPixelDistance) shows at (256 + x, 224 - y).
    static constexpr float kPixelDistance = kScreenHeight / 2;

    RenderFixture();
    ~RenderFixture();
    RenderFixture(const RenderFixture&) = delete;
    RenderFixture& operator=(const RenderFixture&) = delete;

    /// Clears, and looks down the z axis from the origin with square pixels, from 4 to 4000.
    static SceneParams WorldScene();
    /// Clears, and takes screen positions as the user interface's scene does, with z from 4 to
    /// 4000.
    static SceneParams ScreenScene();

    /// Draws a frame of one scene, and returns the picture.
    static Image Render(const std::function<void()>& draw, SceneParams params = WorldScene());
    /// The same for a frame whose scenes `draw` opens and ends itself.
    static Image RenderFrame(const std::function<void()>& draw);
    /// The back buffer as it is now. Its alpha is the GS's, in which 128 is opaque.
    static Image ReadBackBuffer();
    /// What the screen shows now.
    static Image ReadScreen();

    /// A copy in render memory, for the device to take over.
    static std::span<std::byte> CopyToRenderMemory(const Bytes& bytes);

    // The fixture releases what these make.

    Texture* MakeTexture(const TextureWriter& writer);
    /// Unfiltered.
    Texture* MakeTexture(const Image& image);
    /// The textures go into the model's slots in order.
    RenderModel* MakeModel(const ModelWriter& writer, const std::vector<Texture*>& textures = {});
    RenderObject* MakeObject(const ModelWriter& writer, const std::vector<Texture*>& textures = {});

private:
    std::vector<Texture*> m_textures;
    std::vector<RenderModel*> m_models;
    std::vector<RenderObjectPtr> m_objects;
};

/// Matches a pixel whose red, green and blue are within the tolerance of the colour's. The default
/// allows for the GS's 7-bit levels and for the default texture's 5-bit white.
testing::Matcher<Rgba> IsColour(Rgba colour, int tolerance = 8);

}  // namespace support
