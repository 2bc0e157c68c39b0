#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/kernel/Clock.h"
#include "render/device/PS2RenderDevice.h"
#include "tests/support/render/RenderFixture.h"

#include <array>

namespace qelRender {

using support::Image;
using support::IsColour;
using support::Mesh;
using support::ModelWriter;
using support::Rgba;

inline constexpr Rgba kBlack{0, 0, 0}, kWhite{255, 255, 255}, kGrey{128, 128, 128};
inline constexpr Rgba kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

constexpr uint32_t ToWord(Rgba colour)
{
    return colour.alpha << 24 | colour.red << 16 | colour.green << 8 | colour.blue;
}

/// A test that draws, and whose packets the hardware must all accept.
class RenderTest : public testing::Test, protected support::RenderFixture {
protected:
    using Quad = std::array<PrimitiveVertex, 4>;

    static constexpr float kDistance = kPixelDistance;

    void TearDown() override { EXPECT_EQ(host::GetVifStatus().errors, 0u); }

    static PS2RenderDevice& Device() { return PS2RenderDevice::Get(); }

    /// Ends the open scene and frame and has it drawn, then puts an empty one on show in its place,
    /// so that what it used can be deleted at once.
    static void ShowAndForgetFrame()
    {
        Device().EndScene();
        Device().EndFrame();
        Device().BeginFrame();
        Device().EndFrame();
        host::WaitForVerticalBlank();
        host::WaitForVerticalBlank();
    }

    /// The pixel that shows the point (x, y, -kDistance) of the world scene.
    static Rgba At(const Image& picture, int x, int y)
    {
        return picture.At(kScreenWidth / 2 + x, kScreenHeight / 2 - y);
    }

    /// A square that faces the camera from `distance`, and reaches `reach` from (x, y).
    static Quad MakeSquare(float x, float y, float reach, float distance, Rgba colour)
    {
        const uint32_t word = ToWord(colour);
        return {{{x - reach, y - reach, -distance, word, 0, 0},
                 {x + reach, y - reach, -distance, word, 1, 0},
                 {x + reach, y + reach, -distance, word, 1, 1},
                 {x - reach, y + reach, -distance, word, 0, 1}}};
    }

    static void Draw(const Quad& quad, MaterialFlags flags = Material::kOpaque,
                     Texture* texture = nullptr)
    {
        Device().DrawQuads(texture, quad.data(), 1, flags);
    }

    /// A square around the origin whose front looks up the z axis.
    static Mesh MakeSheet(float reach, int divisions = 1)
    {
        return Mesh::Grid({-reach, -reach}, {2 * reach}, {0, 2 * reach}, divisions, divisions);
    }

    /// Puts a model's origin where it shows at (x, y).
    static Mat44 Place(float x = 0, float y = 0) { return MatrixTranslation({x, y, -kDistance}); }

    /// Red and green in its top row, blue and yellow below.
    static Image MakeQuadrants(int size = 16)
    {
        return Image::Make(size, size, [size](int x, int y) {
            return y < size / 2 ? (x < size / 2 ? kRed : kGreen) : (x < size / 2 ? kBlue : kYellow);
        });
    }

    /// Expects them upright around (x, y).
    static void ExpectQuadrants(const Image& picture, int x, int y, int offset)
    {
        EXPECT_THAT(At(picture, x - offset, y + offset), IsColour(kRed));
        EXPECT_THAT(At(picture, x + offset, y + offset), IsColour(kGreen));
        EXPECT_THAT(At(picture, x - offset, y - offset), IsColour(kBlue));
        EXPECT_THAT(At(picture, x + offset, y - offset), IsColour(kYellow));
    }
};

}  // namespace qelRender
