/*
 * Loads pixmaps and fonts from bytes in memory and checks how they are found, kept, drawn and
 * given up. The fixture creates the stream, pixmap and font managers around a render device, and
 * its helpers wrap a payload in an input, pass it to a loader and show the result on the whole
 * screen. Managers find resources by name but do not keep them alive, so many tests drop a
 * reference and look the name up again. The last test needs no fixture, as it only expands text.
 */
#include "render/pixmap/Font.h"
#include "render/pixmap/TextEscapes.h"

#include "core/debug/DebugRegistry.h"
#include "core/memory/Heap.h"
#include "files/streams/StreamManager.h"
#include "platform/kernel/Console.h"
#include "render/RenderMemory.h"
#include "render/texture/ImageTexture.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/render/RenderFixture.h"

#include <gtest/gtest.h>

namespace qelRender {
namespace {

using namespace support;

constexpr Rgba kRed{255, 0, 0};
constexpr Rgba kBlue{0, 0, 255};

/// Holds all that the main heap can give, but for a spare block of `spare` bytes, while it lives.
class FullHeap {
public:
    explicit FullHeap(size_t spare)
    {
        HeapAllocator& heap = GetMainHeap();
        void* reserve = spare ? heap.Alloc(spare, AllocKind::Misc) : nullptr;
        // The same size is asked for until it fails and is then halved, down to single bytes, so
        // that gaps of every size are filled. The loop also ends when the table is full, which the
        // expectation below reports, since the heap might then still have room.
        for (size_t size = heap.GetCapacity(); size > 0 && m_count < m_blocks.size();) {
            if (void* block = heap.Alloc(size, AllocKind::Misc)) {
                m_blocks[m_count++] = block;
            } else {
                size /= 2;
            }
        }
        EXPECT_LT(m_count, m_blocks.size());
        // Freed only after the filling, so that this block is the one place left.
        heap.Free(reserve);
    }
    ~FullHeap()
    {
        for (void* block : std::span(m_blocks).first(m_count)) {
            GetMainHeap().Free(block);
        }
    }
    FullHeap(const FullHeap&) = delete;
    FullHeap& operator=(const FullHeap&) = delete;

private:
    // A fixed array, so that noting down a block needs no memory while the heap is being filled.
    std::array<void*, 1024> m_blocks{};
    size_t m_count = 0;
};

class Pixmaps : public testing::Test {
protected:
    Pixmaps()
    {
        StreamManager::Create();
        PixmapManager::Create(true);
        FontManager::Create();
    }
    ~Pixmaps() override
    {
        PixmapManager::Destroy();
        FontManager::Destroy();
        StreamManager::Destroy();
    }

    template <class Resource>
    static RefPtr<Resource> Load(ResourceLoader& loader, const char* name,
                                 const ChunkWriter& payload)
    {
        MemoryInput input(payload);
        // The cast is unchecked, so `Resource` must be what the loader makes. The new reference is
        // taken before the loader's temporary one goes away, so the object survives, and a failed
        // load passes through as null.
        return static_cast<Resource*>(loader.Load(input, Symbol(name)).Get());
    }
    static RefPtr<Pixmap> LoadPixmap(const char* name, const Image& image = Image(8, 8))
    {
        return Load<Pixmap>(PixmapManager::Get(), name, WritePixmap(TextureWriter(image)));
    }

    /// Covers the screen with a part of the pixmap, whose top is at `top`.
    static Image Show(const Pixmap& pixmap, float left = 0, float top = 1, float right = 1,
                      float bottom = 0)
    {
        const Vertex2D quad[] = {{0, 0, 10, ~0u, left, top},
                                 {1, 0, 10, ~0u, right, top},
                                 {1, 1, 10, ~0u, right, bottom},
                                 {0, 1, 10, ~0u, left, bottom}};
        return RenderFixture::Render(
            [&] {
                RenderDevice::Get().DrawQuads2D(pixmap.GetTexture(), quad, 1, Material::kOpaque);
            },
            RenderFixture::ScreenScene());
    }

    // Members are constructed before the managers and destroyed after them, so the log, the debug
    // tables and the device outlive all three.
    host::ConsoleCapture log;
    DebugRegistry debugTables;
    RenderFixture render;
};

TEST_F(Pixmaps, LoadAsTheirBytesArrive)
{
    const ChunkWriter payload = WritePixmap(TextureWriter(Image::Checkered(16, 2, kRed, kBlue)));
    MemoryInput input(payload);
    const LoaderContextPtr context = PixmapManager::Get().CreateContext(input, "tiles"_sym);
    // The payload starts with twelve bytes before the image, so 11 and 12 stop just short of their
    // end and right at it. The last value leaves a single byte missing.
    for (const uint32_t arrived : {0u, 11u, 12u, 500u, payload.GetSize() - 1}) {
        input.SetArrived(arrived);
        EXPECT_EQ(context->Update(), LoadStatus::Blocked) << arrived;
    }
    input.SetArrived(payload.GetSize());
    ASSERT_EQ(context->Update(), LoadStatus::Done);
    EXPECT_FALSE(input.HasWaited());

    const RefPtr<RefCounted> loaded = context->Finish();
    const RefPtr<Pixmap> pixmap = PixmapManager::Get().GetPixmap("tiles"_sym);
    ASSERT_EQ(pixmap.Get(), loaded.Get());
    // The image block, and 20 and 28 bytes for the texture and the pixmap.
    EXPECT_EQ(PixmapManager::Get().QueryResource(pixmap),
              int32_t(RenderBlockSize(&pixmap->GetTexture()->GetData()) + 20 + 28));
    const Image picture = Show(*pixmap);
    EXPECT_THAT(picture.At(128, 112), IsColour(kRed));
    EXPECT_THAT(picture.At(384, 112), IsColour(kBlue));
}

TEST_F(Pixmaps, AnEmptyOneIsNoPixmapAndNoDamage)
{
    // Three little-endian words: 0, 8 and 8. There is a size of 8 by 8 but no image, which gives a
    // null result without marking the input as failed.
    MemoryInput input(Bytes{0, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0});
    EXPECT_FALSE(PixmapManager::Get().Load(input, "empty"_sym));
    EXPECT_FALSE(input.HasFailed());
}

TEST_F(Pixmaps, AreFoundByEitherSlashOrReplacedByTheDefault)
{
    PixmapManager& manager = PixmapManager::Get();
    EXPECT_FALSE(manager.GetPixmap("absent"_sym));
    const RefPtr<Pixmap> fallback = LoadPixmap("$default");
    EXPECT_EQ(manager.GetPixmap("absent"_sym), fallback);

    RefPtr<Pixmap> older = LoadPixmap("ui/map");
    RefPtr<Pixmap> newer = LoadPixmap("ui/map");
    // The older pixmap has the same name as the newer one, and its end must not take the newer
    // one's entry along.
    older = nullptr;
    // The lookup takes the symbol by reference and rewrites its backslash, as the text afterwards
    // shows.
    Symbol name("ui\\map");
    EXPECT_EQ(manager.GetPixmap(name), newer);
    EXPECT_STREQ(name.GetText(), "ui/map");
    newer = nullptr;
    EXPECT_EQ(manager.GetPixmap(name), fallback);
}

TEST_F(Pixmaps, AreNotMadeWithoutMemoryForTheirTextureOrThemselves)
{
    const Bytes image = TextureWriter(Image(8, 8)).Write();
    // With nothing spare the texture itself cannot be made. With room for exactly one ImageTexture
    // it can, and the pixmap then fails, so the texture has to be given back.
    for (const size_t spare : {size_t{0}, sizeof(ImageTexture)}) {
        ExpectNoLeaks([&] {
            const std::span<std::byte> block = RenderFixture::CopyToRenderMemory(image);
            {
                // The inner scope returns the heap's memory before the lookup and before the leak
                // check ends. The image was copied to render memory earlier, while there was still
                // room.
                const FullHeap full(spare);
                EXPECT_FALSE(
                    Pixmap::Create(block.data(), 8, 8, "scarce"_sym, &PixmapManager::Get()))
                    << spare;
            }
            EXPECT_FALSE(PixmapManager::Get().Find("scarce"_sym));
        });
    }
    EXPECT_THAT(log.GetText(), testing::HasSubstr("ERROR: Out of memory"));
}

TEST_F(Pixmaps, AreListedInTheirTable)
{
    const RefPtr<Pixmap> pixmap = LoadPixmap("wall", Image(256, 128));
    DebugTable& table = *debugTables.GetTable(1);
    ASSERT_TRUE(table.First());
    Array<DebugValue> row;
    table.GetRow(row);
    ASSERT_EQ(row.GetCount(), 5u);
    EXPECT_EQ(row[0].ToString(), "wall");
    EXPECT_EQ(row[1].ToString(), "256");
    // 256 * 128 = 32768, and the last column is the ratio 256 / 128 = 2.
    EXPECT_EQ(row[3].ToString(), "32768");
    EXPECT_EQ(row[4].ToString(), DebugValue(2.0f).ToString());
    EXPECT_FALSE(table.Next());
}

TEST_F(Pixmaps, SurviveDamage)
{
    const TextureWriter texture(Image::Checkered(8, 2, kRed, kBlue), FormatClass::Indexed4);
    SceneParams corner = RenderFixture::ScreenScene();
    corner.w = corner.h = 1.0f / 32;
    ExpectSurvivesDamage(WritePixmap(texture), [&](ResourceInput& input) {
        RefPtr<RefCounted> pixmap = PixmapManager::Get().Load(input, Symbol("damaged"));
        const bool loaded = pixmap != nullptr;
        // The texture is drawn, and then deleted two frames after its release.
        for (int frame = 0; loaded && frame < 3; ++frame) {
            RenderDevice& device = RenderDevice::Get();
            device.BeginFrame();
            if (pixmap) {
                const Vertex2D triangle[] = {{0, 0, 10}, {1, 0, 10, 0, 1}, {0, 1, 10, 0, 0, 1}};
                device.DrawScene(corner);
                device.DrawTriangles2D(static_cast<Pixmap&>(*pixmap).GetTexture(), triangle, 1, 0);
                device.EndScene();
                // Dropped within the first frame, after its scene has used the texture. The two
                // further frames draw nothing and only let the delayed deletion happen.
                pixmap = nullptr;
            }
            device.EndFrame();
        }
        return loaded;
    });
    EXPECT_FALSE(PixmapManager::Get().Find(Symbol("damaged")));
}

TEST_F(Pixmaps, AFontIsReadFromItsBytes)
{
    const RefPtr<Pixmap> sheet = LoadPixmap("sheet", Image(8, 256));
    const std::string symbols[] = {"sheet"};
    MemoryInput input(
        Bytes{
            0,   0, 0,    0,     // the pixmap's name
            0,   0, 0x40, 0x41,  // ascent 12
            0,   0, 0x80, 0x41,  // base height 16
            0,   0, 0x80, 0x3f,  // unused
            0,   0, 0,    0x40,  // leading 2
            0,   0, 0xa0, 0x40,  // space width 5
            0,   0, 1,    0,     // not capitals only; one glyph
            204, 0, 0,    0,     // its code
            0,   0, 0x80, 0x3f,  // x 1
            0,   0, 0x20, 0x41,  // y 10
            0,   0, 0x40, 0x40,  // width 3
            0,   0, 0x80, 0x40,  // height 4
        },
        symbols);
    RefPtr<RefCounted> loaded = FontManager::Get().Load(input, "small"_sym);
    const Font* font = FindFont("small"_sym);
    ASSERT_TRUE(font && font == loaded.Get());
    EXPECT_EQ(&font->GetPixmap(), sheet.Get());
    // The line height is the base height plus the leading, 16 + 2 = 18. The glyph's y is turned
    // round to count from the sheet's bottom, 256 - 10 = 246.
    EXPECT_EQ(font->GetAscent(), 12);
    EXPECT_EQ(font->GetLineHeight(), 18);
    EXPECT_EQ(font->GetSpaceWidth(), 5);
    const auto [x, y, width, height] = *font->FindGlyph(char(204));
    EXPECT_EQ((std::array{x, y, width, height}), (std::array{1.0f, 246.0f, 3.0f, 4.0f}));
    EXPECT_FALSE(font->FindGlyph('x'));

    // The name is already loaded, so the same font comes back although this payload is empty.
    // `font` is a bare pointer and must not be used once `loaded` is cleared on the next line.
    EXPECT_EQ(Load<Font>(FontManager::Get(), "small", {}).Get(), font);
    loaded = nullptr;
    EXPECT_FALSE(FindFont("small"_sym));
}

TEST_F(Pixmaps, TuningDataKeepsTheFontsAndPixmapsThatItNames)
{
    const RefPtr<Pixmap> sheet = LoadPixmap("sheet");
    RefPtr<Font> font = Load<Font>(FontManager::Get(), "small", FontWriter{"sheet"}.Write());
    RefPtr<Pixmap> icon = LoadPixmap("icon");
    MemoryInput input(TuningWriter()
                          .Reference(TuningReference::Font, "small")
                          .Reference(TuningReference::Pixmap, "icon")
                          .GetPayload());
    const RefPtr<TuningData> tuning = ReadPropertyBlock(input);

    // From here only the tuning data can hold the two. No default pixmap is loaded, so finding
    // "icon" means that the icon itself is still there.
    font = nullptr;
    icon = nullptr;
    EXPECT_TRUE(FindFont("small"_sym));
    EXPECT_TRUE(PixmapManager::Get().GetPixmap("icon"_sym));
}

TEST_F(Pixmaps, AFontOfCapitalsLendsThemToMissingSmallLetters)
{
    // A small letter with its own glyph keeps it, whether its capital comes before it, as with
    // 'a', or after it, as with 'b'. Only 'c' is missing and borrows from 'C'. The places at (8,
    // 0) and (0, 8) are blue squares of the sheet, the one at (0, 0) is red.
    const FontWriter writer{.pixmap = "absent",
                            .upperCaseOnly = true,
                            .glyphs = {{'A', 0, 0, 8, 8},
                                       {'a', 8, 0, 8, 8},
                                       {'b', 8, 0, 8, 8},
                                       {'B', 0, 0, 8, 8},
                                       {'C', 0, 8, 8, 8}}};
    // Neither the named pixmap nor a default exists yet, so there is no font either.
    EXPECT_FALSE(Load<Font>(FontManager::Get(), "caps", writer.Write()));

    const RefPtr<Pixmap> fallback = LoadPixmap("$default", Image::Checkered(16, 2, kRed, kBlue));
    const RefPtr<Font> font = Load<Font>(FontManager::Get(), "caps", writer.Write());
    ASSERT_TRUE(font);
    for (const auto& [character, colour] :
         {std::pair{'A', kRed}, {'a', kBlue}, {'b', kBlue}, {'c', kBlue}}) {
        // y is the glyph's top counted from the bottom of the 16-pixel sheet. For 'c' it is 16 - 8
        // = 8, so the quad runs from v = 0.5 down to 0.
        const auto [x, y, width, height] = *font->FindGlyph(character);
        const Image picture =
            Show(font->GetPixmap(), x / 16, y / 16, (x + width) / 16, (y - height) / 16);
        EXPECT_THAT(picture.At(256, 224), IsColour(colour)) << character;
    }
    ExpectLoaderSurvivesDamage(FontManager::Get(), writer.Write());
}

TEST(TextEscapes, StandForIconsAndControlCharacters)
{
    // Several letters may share one icon, as q and Y do. A doubled backslash yields one, and the n
    // after it stays a plain letter. An unknown escape vanishes together with its letter, and so
    // does a lone backslash at the end.
    const struct {
        const char *text, *expanded;
    } cases[] = {
        {R"(\q\Y\b\G\a\C\x)", "\xcc\xcc\xcd\xcd\xce\xce\xcf"},
        {R"(\1\2\3\4\u\d\h\l\[\]\*\#)", "\xd0\xd1\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xdb"},
        {R"(a\Nb\ c\\n)", "a\nb c\\n"},
        {R"(a\zb\)", "ab"},
    };
    for (const auto& [text, expanded] : cases) {
        EXPECT_STREQ(ExpandTextEscapes(text).CStr(), expanded);
    }
    // Codes 204 to 219 are 0xcc to 0xdb, the sixteen that the escapes above produce. Where char is
    // signed they arrive as negative values, which the function must still recognise.
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(IsIconChar(char(code)), code >= 204 && code <= 219) << code;
    }
}

}  // namespace
}  // namespace qelRender
