/*
 * Draws textures on squares, floors and models and checks the pixels that come back, from texel
 * formats and stored blocks to mipmap choice and the traffic through GS memory. Tests that build a
 * block themselves copy it to render memory, check it with IsSoundImageBlock and only then hand it
 * to CreateTexture. Others lower the top of GS memory with SetVramTop, so that few textures
 * overfill the ring that uploads share.
 */
#include "render/texture/ImageTexture.h"
#include "render/texture/RenderTarget.h"
#include "tests/engine/render/RenderTest.h"
#include "tests/support/files/Damage.h"

namespace qelRender {
namespace {

using support::TextureWriter;
using TextureTest = RenderTest;

TEST_F(TextureTest, DrawsEachFormat)
{
    using enum FormatClass;
    const struct {
        FormatClass texels, palette;
        int code;
    } cases[] = {{Indexed4, Colour32, 8}, {Indexed4, Colour16, 6}, {Indexed8, Colour32, 9},
                 {Indexed8, Colour16, 7}, {Colour16, None, 1},     {Colour24, None, 3},
                 {Colour32, None, 5}};
    for (const auto& [texels, palette, code] : cases) {
        // As many colours as the palette holds.
        const int size = texels == Indexed4 ? 4 : 16;
        // The channels are multiples of 8, so the 5 bits of a 16-bit colour hold them without loss
        // and the comparison can be exact.
        const Image image = Image::Make(64, 64, [&](int x, int y) {
            return Rgba{uint8_t(x * size / 64 * 16), uint8_t(y * size / 64 * 16), 200};
        });
        Texture* texture =
            MakeTexture(TextureWriter(image, texels).SetPaletteFormat(palette).SetFiltered(false));
        const Image picture = Render(
            [&] { Draw(MakeSquare(0, 0, 64, kDistance, kWhite), Material::kAlphaBlend, texture); });

        EXPECT_EQ(int(texture->GetFormatCode()), code);
        // The square is 128 pixels wide, two to a texel; one of the two is read, with y turned to
        // run down.
        const Image shown = Image::Make(
            64, 64, [&](int x, int y) { return At(picture, 2 * x + 1 - 64, 64 - 2 * y - 1); });
        EXPECT_TRUE(std::ranges::equal(shown.GetPixels(), image.GetPixels(), [](Rgba a, Rgba b) {
            return GetColourDistance(a, b) == 0;
        })) << code;
    }
}

TEST_F(TextureTest, ReadsABlockSpelledOutInWords)
{
    // 2 x 2 texels of 32 bits, in one page.
    uint32_t words[44] = {2, 2, 0, 1, 0, 0x50, /* TEX0 */ 1 << 14 | 1 << 26 | 1 << 30, 1 << 2};
    words[14] = 1;
    words[15] = 128, words[16] = 1 << 16;
    words[32] = 0x1000'0001;
    // Red is the lowest byte, and the bottom row comes first: blue and yellow, then red and green.
    words[36] = 0x80ff0000, words[37] = 0x8000ffff, words[38] = 0x800000ff, words[39] = 0x8000ff00;
    words[40] = 0x6000'0000;
    const auto block =
        CopyToRenderMemory(support::ChunkWriter().Raw(words, sizeof words).GetBytes());
    ASSERT_TRUE(IsSoundImageBlock(block));

    Texture* texture = Device().CreateTexture(block.data());
    ExpectQuadrants(Render([&] { Draw(MakeSquare(0, 0, 50, kDistance, kWhite), 0, texture); }), 0,
                    0, 25);
    texture->Release();
}

TEST_F(TextureTest, ARenderTargetSamplesWholeBufferColumnsOfItsWidth)
{
    constexpr uint64_t kTcc = uint64_t{1} << 34;
    EXPECT_EQ(RenderTarget(128, 64, host::gs::PixelFormat::Colour32, 0).GetData().tex0,
              2u << 14 | uint64_t{7} << 26 | uint64_t{6} << 30 | kTcc);
    // The width is cut down to whole units of 64 pixels, so 96 gives 1 and 160 gives 2, but not to
    // less than 1, as 32 shows.
    const struct {
        uint32_t width, bufferWidth;
    } cases[] = {{32, 1}, {64, 1}, {96, 1}, {160, 2}, {512, 8}};
    for (const auto& [width, bufferWidth] : cases) {
        const RenderTarget target(width, 64, host::gs::PixelFormat::Colour32, 0);
        EXPECT_EQ(host::gs::FromBits<host::gs::Tex0>(target.GetData().tex0).bufferWidth,
                  bufferWidth)
            << width;
    }
}

TEST_F(TextureTest, FollowsPerspective)
{
    // A floor from 100 to 400 ahead and 50 below: its middle, at 250, shows at y = -44.8 and not
    // half way between its ends at -112 and -28.
    const uint32_t white = ToWord(kWhite);
    const Quad floor{{{-100, -50, -100, white, 0, 0},
                      {100, -50, -100, white, 1, 0},
                      {100, -50, -400, white, 1, 1},
                      {-100, -50, -400, white, 0, 1}}};
    Texture* texture = MakeTexture(MakeQuadrants());
    // A mapping that ignored depth would change colour at y = -70, so the rows at -47 and -43
    // would both come from one half of the texture.
    ExpectQuadrants(Render([&] { Draw(floor, Material::kClamp, texture); }), 0, -45, 2);
}

TEST_F(TextureTest, RepeatsUnlessClamped)
{
    Texture* texture = MakeTexture(MakeQuadrants());
    Quad quad = MakeSquare(0, 0, 100, kDistance, kWhite);
    for (PrimitiveVertex& vertex : quad) {
        // Maps 0 to 1 onto -2 to 2. At x = -10 u is 0.45 * 4 - 2 = -0.2, which repeats as 0.8, in
        // the green half, or clamps to 0, in the red one.
        vertex.u = 4 * vertex.u - 2;
    }
    EXPECT_THAT(At(Render([&] { Draw(quad, 0, texture); }), -10, 50), IsColour(kGreen));
    EXPECT_THAT(At(Render([&] { Draw(quad, Material::kClamp, texture); }), -10, 50),
                IsColour(kRed));
}

TEST_F(TextureTest, ChoosesMipmapLevelsByDistance)
{
    Texture* texture = MakeTexture(TextureWriter(Image(32, 32, kRed), FormatClass::Indexed8)
                                       .AddLevel(Image(16, 16, kGreen), 128)
                                       .AddLevel(Image(8, 8, kBlue), 128));
    // Levels finer than the one sampled need no upload, so the first level goes with the colour:
    // from 128 on, a doubled distance is one level coarser, up to the last.
    const struct {
        float distance;
        Rgba colour;
        uint32_t firstUploaded;
    } cases[] = {
        {64, kRed, 0}, {128, kRed, 0}, {256, kGreen, 1}, {512, kBlue, 2}, {3000, kBlue, 2}};
    for (const auto& [distance, colour, first] : cases) {
        const Image picture =
            Render([&] { Draw(MakeSquare(0, 0, 50, distance, kWhite), 0, texture); });
        EXPECT_THAT(At(picture, 0, 0), IsColour(colour)) << distance;
        EXPECT_EQ(static_cast<ImageTexture*>(texture)->GetFirstLevel(distance), first);
    }
}

TEST_F(TextureTest, UploadsTheLevelsThatTheNearestPointOfADrawSamples)
{
    // A colour to each texture, so that none can pass on what another left in GS memory.
    const auto makeTexture = [&](Rgba finest) {
        return MakeTexture(
            TextureWriter(Image(32, 32, finest)).AddLevel(Image(16, 16, kGrey), 200));
    };
    // Each draw is a floor 50 below the eye from 100 to 900 ahead; at y = -100 it is 112 away.
    const auto expectFloor = [&](Rgba finest, const std::function<void(Texture*)>& draw) {
        Texture* texture = makeTexture(finest);
        // Only a batch that fills up among the opaque draws goes without any levels.
        const uint32_t halfSize = texture->GetData().pageCount * host::gs::kBlocksPerPage;
        Device().SetVramTop(FrameList::kFirstFreeBlock + 2 * halfSize);
        const Image picture = Render([&] {
            draw(texture);
            Draw(MakeSquare(0, 100, 10, kDistance, kWhite), 0, Device().GetDefaultTexture());
        });
        EXPECT_THAT(At(picture, 0, -100), IsColour(finest));
        EXPECT_THAT(At(picture, 0, -15), IsColour(kGrey));
    };
    const Mesh floor = Mesh::Grid({-100, -50, -100}, {200}, {0, 0, -800});
    const auto drawModel = [&](const Mesh& mesh, uint32_t flags, const Mat44& matrix) {
        // The flags are copied, as the parameter ends with this call. The mesh and matrix are
        // references to the caller's objects, which last until expectFloor returns.
        return [&, flags](Texture* texture) {
            ModelWriter writer(ModelType::Rigid, ModelFlag::kUnlit | flags);
            MakeObject(writer.Add({.mesh = mesh}), {texture})->Draw(matrix);
        };
    };

    // Starts with the far corners, so judging by the first vertex would leave out the finest
    // level.
    expectFloor(kRed, [](Texture* texture) {
        const uint32_t white = ToWord(kWhite);
        Draw({{{100, -50, -900, white},
               {-100, -50, -900, white},
               {-100, -50, -100, white},
               {100, -50, -100, white}}},
             0, texture);
    });
    // The mesh is a tenth of the size, so the matrix's scale must be applied before the distance
    // is judged.
    expectFloor(kGreen, drawModel(floor.Transformed(MatrixScaling(g_vecOne / 10)), 0,
                                  MatrixScaling(g_vecOne * 10)));
    // The model follows the camera, so the 2000 in its matrix must not count towards the distance.
    expectFloor(kBlue,
                drawModel(floor, ModelFlag::kFollowsCamera, MatrixTranslation({0, 0, -2000})));
}

TEST_F(TextureTest, MoreTexturesThanGsMemoryHoldsPassThroughItInTurn)
{
    // Three fill a half of the ring, and under the lower top each is larger than a half.
    std::vector<Texture*> textures;
    const auto colourOf = [](int i) { return Rgba{uint8_t(25 * i), uint8_t(255 - 25 * i), 90}; };
    for (int i = 0; i < 10; ++i) {
        textures.push_back(MakeTexture(Image(256, 256, colourOf(i))));
    }
    // Both scenes of the frame draw a texture twice, opaque and blended, so its colour covers four
    // squares of 40 by 40 pixels. The second scene keeps the picture of the first.
    const auto expectAll = [&](size_t count) {
        const Image picture = RenderFrame([&] {
            SceneParams params = WorldScene();
            for (const float y : {100, -100}) {
                Device().DrawScene(params);
                for (size_t i = 0; i < count; ++i) {
                    Draw(MakeSquare(50.0f * i - 225, y + 30, 20, kDistance, kWhite), 0,
                         textures[i]);
                    Draw(MakeSquare(50.0f * i - 225, y - 30, 20, kDistance, kWhite),
                         Material::kAlphaBlend, textures[i]);
                }
                Device().EndScene();
                params.mode = SceneMode::Keep;
            }
        });
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(picture.Count(colourOf(i)), 4 * 40 * 40) << i << " of " << count;
        }
    };
    expectAll(10);
    // 48 pages make halves of 24, too small for one of these textures. One is tried alone, then
    // ten in turn.
    Device().SetVramTop(FrameList::kFirstFreeBlock + 48 * 32);
    expectAll(1);
    expectAll(10);
}

TEST_F(TextureTest, ATextureLargerThanAHalfOfTheRingKeepsClearOfItsNeighbours)
{
    const struct {
        int size;
        Rgba colour;
    } images[] = {{64, kRed}, {256, kGreen}, {64, kBlue}, {256, kYellow}, {64, kGrey}};
    // The halves are 20 pages, too few for a 256 by 256 texture but enough for a 64 by 64 one. The
    // sizes alternate, so that a large texture has small ones before and after it.
    constexpr uint32_t kRingPages = 40;
    constexpr uint32_t kTop = FrameList::kFirstFreeBlock + kRingPages * host::gs::kBlocksPerPage;
    Device().SetVramTop(kTop);
    const Image picture = Render([&] {
        for (float x = -200; const auto& [size, colour] : images) {
            Draw(MakeSquare(x, 0, 20, kDistance, kWhite), 0,
                 MakeTexture(Image(size, size, colour)));
            x += 100;
        }
    });
    for (const auto& [size, colour] : images) {
        EXPECT_EQ(picture.Count(colour), 40 * 40) << colour;
    }

    // Reads the first pixel above the ring, which an upload running past its end would have
    // overwritten.
    uint32_t aboveTop = 0;
    host::ReadGsImage({.block = kTop, .bufferWidth = 1, .width = 1, .height = 1}, {&aboveTop, 1});
    EXPECT_EQ(aboveTop, 0u);
}

TEST_F(TextureTest, SurvivesDamagedBlocks)
{
    const support::Bytes valid =
        TextureWriter(MakeQuadrants(), FormatClass::Indexed4).AddMipmaps(100).Write();
    SceneParams params = WorldScene();
    params.mode = SceneMode::Keep;
    support::ExpectSurvivesDamage(valid, [&](const support::Bytes& bytes) {
        const std::span<std::byte> block = CopyToRenderMemory(bytes);
        if (!IsSoundImageBlock(block)) {
            // A rejected block never becomes a texture, so it is freed here.
            RenderFree(block.data());
            return false;
        }
        const std::unique_ptr<Texture> texture(Device().CreateTexture(block.data()));
        Device().BeginFrame();
        Device().DrawScene(params);
        Draw(MakeSquare(0, 0, 4, kDistance, kWhite), 0, texture.get());
        // The texture is deleted on return, so the frame that uses it must be drawn and off the
        // screen by then.
        ShowAndForgetFrame();
        return true;
    });
}

}  // namespace
}  // namespace qelRender
