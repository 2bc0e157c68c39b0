/*
 * Draws a textured grid over the back buffer, with settings asked of a callback afresh at each
 * render. One packet holds it all: a copy of the picture where one is due, the grid's registers,
 * its vertices, a blended feedback copy where asked for, and the registers left for later draws.
 * These parts must stay in this order, since each relies on the memory and registers that the ones
 * before it have written. Copies lie at the top of GS memory, and s_memoryHolder tells which pass
 * last claimed that space and so has to give it back.
 */
#include "render/screen/FullScreenPass.h"

#include "render/ColourLevels.h"
#include "render/device/GsMemory.h"
#include "render/device/GsStates.h"
#include "render/device/PS2RenderDevice.h"
#include "render/screen/FullScreenSettings.h"

#include <algorithm>

namespace qelRender {
namespace {

namespace gs = host::gs;
namespace packed = host::packed;
using host::GifRegister;
using host::GifTag;
using host::PacketWriter;

/// Sorts after every other draw.
constexpr float kPassDepth = -2e8f;

// At most a 32nd of the screen's width and height.
constexpr int32_t kMaxHalvings = 5;
// Bounds the packet: 64 by 64 cells make 2 * 65 * 64 = 8320 vertices.
constexpr int32_t kMaxGridCells = 64;
/// Room for all of a pass but its grid's vertices.
constexpr uint32_t kMaxStateQwords = 64;
// Colour, texture position and screen position, as WriteVertex writes them. The reservation in
// Render relies on this number.
constexpr uint32_t kQwordsPerVertex = 3;

// The screen's top left corner in GS coordinates, in subpixels. Positions on the screen are added
// to it.
constexpr uint32_t kLeft = GetCentredStart(kScreenWidth);
constexpr uint32_t kTop = GetCentredStart(kScreenHeight);
constexpr uint32_t kNearestDepth = 0xff'ffff;

constexpr gs::Frame kBackBuffer{.page = kBackBufferPage, .bufferWidth = kScreenBufferWidth};
constexpr gs::ZBuffer kDepthUnwritten{kDepthBufferPage, gs::PixelFormat::Depth24, true};
constexpr gs::TexAlpha kOpaqueTexels{gs::kFullIntensity, gs::kFullIntensity};
constexpr gs::Alpha kAlphaBlend = GetGsAlpha(BlendMode::Alpha);
constexpr gs::Test kNoTests = GetGsTest(TestMode::None);
/// Bilinear both ways, with a level-of-detail offset of -15.5 in sixteen bits, the top four of
/// which the GS ignores.
constexpr gs::WholeValue<gs::Register::Tex1> kPassFilter{0xff08'0000'0060};
/// What a pass leaves behind: any pixel with an alpha above 1 is drawn.
constexpr gs::Test kTestAfterPass{.testsAlpha = true,
                                  .alphaTest = gs::AlphaTest::Greater,
                                  .alphaReference = 1,
                                  .testsDepth = true,
                                  .depthTest = gs::DepthTest::Always};

/// The pass whose copy of the picture lies at the top of GS memory. A pass outlives its successor's
/// first frame, and must not take that memory away with it.
const FullScreenPass* s_memoryHolder = nullptr;

// The callback's answers for one render, with the halvings and the grid's size already brought
// into range.
struct Settings {
    FullScreenSource source;
    uint32_t halvings;
    gs::PixelFormat format;
    gs::Test test;
    bool writesDepth;
    gs::Alpha blend;
    gs::TextureFunction function;
    ColourLevels feedbackColour;
    uint32_t columns;
    uint32_t rows;
    FullScreenVertexFunction computeVertex;
};

// GS depth tests start with Never, so adding 1 turns 0, 1 and 2 into Always, GreaterEqual and
// Greater; a greater depth is nearer. An answer of -1 arrives as the largest unsigned number,
// fails the range checks below and leaves its test off.
gs::Test MakeTest(uint32_t depthTest, uint32_t destinationAlphaTest, uint32_t alphaTest)
{
    gs::Test test{.testsDepth = true, .depthTest = gs::DepthTest(depthTest + 1)};
    if (destinationAlphaTest <= UINT8_MAX) {
        test.testsDestinationAlpha = true;
        test.destinationAlphaBit = destinationAlphaTest & 1;
    }
    if (alphaTest <= UINT16_MAX) {
        test.testsAlpha = true;
        // An answer of 1537, which is 6 * 256 + 1, gives comparison 6 and reference 1.
        test.alphaTest = gs::AlphaTest(alphaTest >> 8);
        test.alphaReference = alphaTest & UINT8_MAX;
    }
    return test;
}

Settings AskSettings(FullScreenCallback callback, void* context)
{
    using enum FullScreenCode;
    const auto ask = [&](FullScreenCode code) {
        return callback(static_cast<int32_t>(code), context);
    };
    const auto source = FullScreenSource(ask(Source));
    const bool hasSettings = ask(HasSettings) != 0;
    // Without settings the callback is not asked, and the defaults stand. Their blend terms 0, 1,
    // 0, 1 make the usual blend by source alpha.
    const auto get = [&](FullScreenCode code) {
        return static_cast<uint32_t>(hasSettings ? ask(code) : GetDefaultAnswer(code));
    };
    // These are asked even without settings. At least one cell is needed, as WriteGrid divides by
    // both counts.
    const auto askCells = [&](FullScreenCode code) {
        return static_cast<uint32_t>(std::clamp(ask(code), 1, kMaxGridCells));
    };

    get(Reserved);
    // Braces evaluate their members in order, so the callback gets its questions in the order
    // written here. Halvings are compared as unsigned, so a negative answer ends up as the
    // maximum.
    return {
        .source = source,
        .halvings = std::min<uint32_t>(get(Halvings), kMaxHalvings),
        .format = get(SourceHasAlpha) ? gs::PixelFormat::Colour32 : gs::PixelFormat::Colour24,
        .test = MakeTest(get(DepthTest), get(DestinationAlphaTest), get(AlphaTest)),
        .writesDepth = get(WritesDepth) != 0,
        .blend = {gs::BlendColour(get(BlendA)), gs::BlendColour(get(BlendB)),
                  gs::BlendFactor(get(BlendC)), gs::BlendColour(get(BlendD)), get(BlendFixed)},
        .function = gs::TextureFunction(get(TextureFunction)),
        .feedbackColour = std::bit_cast<ColourLevels>(get(FeedbackColour)),
        .columns = askCells(Columns),
        .rows = askCells(Rows),
        .computeVertex =
            WordToAddress<std::remove_pointer_t<FullScreenVertexFunction>>(ask(VertexFunction)),
    };
}

constexpr uint32_t DivideRoundingUp(uint32_t value, uint32_t divisor)
{
    // For example, 65 by 64 gives 2.
    return (value + divisor - 1) / divisor;
}

/// The image in GS memory that the grid samples.
struct SourceImage {
    static SourceImage OfDisplay() { return {kDisplayPage, kScreenWidth, kDisplayHeight}; }
    static SourceImage AtTopOfMemory(uint32_t halvings)
    {
        constexpr uint32_t kPageHeight = 32;
        SourceImage image{0, uint32_t{kScreenWidth} >> halvings,
                          uint32_t{kScreenHeight} >> halvings};
        // Counts back from the end of memory by the pages that the image covers, each 64 pixels
        // wide and 32 lines high. An image of 256 by 224 takes 4 * 7 = 28 pages.
        image.page =
            gs::kPageCount - image.GetBufferWidth() * DivideRoundingUp(image.height, kPageHeight);
        return image;
    }

    uint32_t GetBlock() const { return page * gs::kBlocksPerPage; }
    uint32_t GetBufferWidth() const { return DivideRoundingUp(width, gs::kBufferWidthUnit); }

    uint32_t page;
    uint32_t width;
    uint32_t height;
};

/// Keeps off the first row, which a copy leaves unwritten, and off what lies below the last.
gs::Clamp ClampToRows(uint32_t height)
{
    // With a height of 224, rows 1 to 223 can be sampled.
    return {
        .wrapU = gs::Wrap::Clamp, .wrapV = gs::Wrap::RegionClamp, .minV = 1, .maxV = height - 1};
}

host::Qword PackColour(ColourLevels colour)
{
    return packed::Rgba(colour.red, colour.green, colour.blue, colour.alpha);
}

/// Draws the back buffer into the source image, a line lower than it was.
void WriteCopy(PacketWriter& writer, const Settings& settings, const SourceImage& image,
               ColourLevels colour, bool blended)
{
    // The flush is needed because the back buffer has just been drawn to, and the texture cache
    // may hold older texels. The frame register is left pointing at the image, so whoever draws
    // next must set it again.
    gs::Tex0 backBuffer = kBackBufferTexture;
    backBuffer.format = settings.format;
    writer.SetRegisters(gs::TexFlush{}, kOpaqueTexels, ClampToRows(kScreenHeight), kAlphaBlend,
                        kPassFilter, backBuffer, gs::Frame{image.page, image.GetBufferWidth()},
                        blended ? kPassEveryPixelTest : kNoTests, kDepthUnwritten, gs::Dither{});

    // A pixel of a smaller copy samples between texels, to take their mean. The copy's last line
    // would lie beyond the image, at the start of GS memory, and is left out.
    const uint32_t first = settings.halvings ? gs::kSubpixels : gs::kSubpixels / 2;
    const uint32_t lastU = ToSubpixels(kScreenWidth - 1) + first;
    // The sprite is one line shorter than the image, so it takes the same share of the picture's
    // height. That keeps the vertical scale as it would be for the full image.
    const uint32_t lastV =
        ToSubpixels(kScreenHeight - 1) * (image.height - 1) / image.height + first;
    const gs::Prim sprite{.type = gs::PrimType::Sprite,
                          .gouraud = true,
                          .textured = true,
                          .blended = blended,
                          .usesUv = true};
    using enum GifRegister;
    writer.Write(
        GifTag::Packed(1, sprite, {Rgbaq, Uv, Xyz, Uv, Xyz}), PackColour(colour),
        packed::Uv(first, first), packed::Xyz(kLeft, kTop + ToSubpixels(1), 0),
        packed::Uv(lastU, lastV),
        packed::Xyz(kLeft + ToSubpixels(image.width), kTop + ToSubpixels(image.height), 0));
}

void WriteGridState(PacketWriter& writer, const Settings& settings, const SourceImage& image)
{
    // The GS takes texture sizes as powers of two, so these round up: a width of 320 gives
    // bit_width(319) = 9, or 512 texels. The clamp keeps samples inside the real height.
    const gs::Tex0 texture{
        .block = image.GetBlock(),
        .bufferWidth = image.GetBufferWidth(),
        .format = settings.format,
        .widthLog2 = static_cast<uint32_t>(std::bit_width(image.width - 1)),
        .heightLog2 = static_cast<uint32_t>(std::bit_width(image.height - 1)),
        .hasAlpha = true,
        .function = settings.function,
    };
    gs::ZBuffer depth = kDepthUnwritten;
    depth.readOnly = !settings.writesDepth;
    // Points drawing back at the back buffer after a copy, and flushes the texture cache so that
    // the grid sees the new copy.
    writer.SetRegisters(kBackBuffer, settings.test, depth, gs::TexFlush{}, kOpaqueTexels,
                        ClampToRows(image.height), settings.blend, kPassFilter, texture,
                        gs::Dither{});
}

uint32_t ToFixed(float pixels)
{
    // 1.5 pixels become 24. A negative position wraps as unsigned, and wraps back when added to
    // kLeft or kTop, so a vertex may lie off the screen's left or top edge.
    return FloatToInt(pixels * gs::kSubpixels);
}

void WriteVertex(PacketWriter& writer, const SourceImage& image, const FullScreenVertex& vertex,
                 bool draws)
{
    // Depth is turned round for the GS, where larger is nearer: 0 becomes 0xffffff, and 1 becomes
    // 0.
    const auto depth =
        static_cast<uint32_t>(FloatToInt(ClampFloat(vertex.depth, 0, 1) * kNearestDepth));
    // The texture position is clamped to the image, but the screen position is not. The extra line
    // in v follows the copy, which lies a line lower than the picture.
    writer.Write(PackColour(ToColourLevels(vertex.red, vertex.green, vertex.blue, vertex.alpha)),
                 packed::Uv(ToFixed(ClampFloat(vertex.u, 0, 1) * image.width + 0.5f),
                            ToFixed(ClampFloat(vertex.v, 0, 1) * image.height + 1)),
                 packed::Xyz(kLeft + ToFixed(vertex.x * kScreenWidth),
                             kTop + ToFixed(vertex.y * kScreenHeight), kNearestDepth - depth,
                             draws));
}

uint32_t CountVertices(const Settings& settings)
{
    // A grid of 16 by 12 cells has 2 * 17 * 12 = 408 vertices. This must match the loops in
    // WriteGrid, because the GIF tag announces the count before the vertices are written.
    return 2 * (settings.columns + 1) * settings.rows;
}

/// A strip for each row. Its first two vertices draw nothing, which parts it from the row before.
void WriteGrid(PacketWriter& writer, const Settings& settings, const SourceImage& image,
               float seconds)
{
    const gs::Prim strip{.type = gs::PrimType::TriangleStrip,
                         .gouraud = true,
                         .textured = true,
                         .blended = true,
                         .usesUv = true};
    writer.Write(GifTag::Packed(CountVertices(settings), strip,
                                {GifRegister::Rgbaq, GifRegister::Uv, GifRegister::Xyz}));
    for (uint32_t row = 0; row < settings.rows; ++row) {
        for (uint32_t column = 0; column <= settings.columns; ++column) {
            // Vertices alternate between the row's upper and lower line. An inner line is computed
            // twice, once for each row that it borders, so the vertex function must give the same
            // result both times or the rows come apart.
            for (const uint32_t line : {row, row + 1}) {
                const float x = static_cast<float>(column) / settings.columns;
                const float y = static_cast<float>(line) / settings.rows;
                // Starts as an undistorted picture, which the vertex function then changes in
                // place. Without a function the image is drawn as it is.
                FullScreenVertex vertex{.x = x, .y = y, .u = x, .v = y};
                if (settings.computeVertex) {
                    settings.computeVertex(vertex, seconds);
                }
                WriteVertex(writer, image, vertex, column != 0);
            }
        }
    }
}

}  // namespace

FullScreenPass::FullScreenPass(FullScreenCallback callback, void* context)
    : m_callback(callback), m_context(context)
{
}

FullScreenPass::~FullScreenPass()
{
    // If another pass has claimed the memory since, the limit is that pass's and stays as it is.
    if (s_memoryHolder == this) {
        s_memoryHolder = nullptr;
        PS2RenderDevice::Get().SetVramTop(gs::kBlockCount);
    }
}

void FullScreenPass::Release()
{
    PS2RenderDevice::Get().QueuePassRelease(this);
}

bool FullScreenPass::IsActive() const
{
    // Active is not asked when there are no settings.
    return m_callback(static_cast<int32_t>(FullScreenCode::HasSettings), m_context) &&
           m_callback(static_cast<int32_t>(FullScreenCode::Active), m_context);
}

void FullScreenPass::Render(float seconds)
{
    PS2RenderDevice& device = PS2RenderDevice::Get();
    // Outside a scene nothing is written and m_firstUse stays set, so the first copy is still to
    // come.
    if (!device.IsInScene()) {
        return;
    }
    const Settings settings = AskSettings(m_callback, m_context);
    const bool hasCopy = settings.source != FullScreenSource::Display;
    const SourceImage image =
        hasCopy ? SourceImage::AtTopOfMemory(settings.halvings) : SourceImage::OfDisplay();
    // Claimed anew at each render, since a change in the halvings moves the start of the image.
    if (hasCopy) {
        s_memoryHolder = this;
        device.SetVramTop(image.GetBlock());
    }

    FrameList& list = device.GetFrameList();
    // Reserves for the full grid at once: 16 by 12 cells need 64 + 408 * 3 = 1288 quadwords.
    // FlushAll makes the GS finish earlier drawing first, so that a copy takes in the whole
    // picture.
    DirectPacket writer(list, kMaxStateQwords + CountVertices(settings) * kQwordsPerVertex,
                        host::VifCode::FlushAll());
    // Copy needs a new picture every time. Feedback and Frozen need this one just to start from.
    if (hasCopy && (m_firstUse || settings.source == FullScreenSource::Copy)) {
        WriteCopy(writer, settings, image, ColourLevels{}, false);
    }
    WriteGridState(writer, settings, image);
    WriteGrid(writer, settings, image, seconds);
    // Comes after the grid, so the copy takes in the grid's own output as well, and trails build
    // up from frame to frame. On first use the copy above is new and needs no blending.
    if (settings.source == FullScreenSource::Feedback && !m_firstUse) {
        WriteCopy(writer, settings, image, settings.feedbackColour, true);
    }
    // A feedback copy leaves the frame register on the image, and later draws would land there
    // without this.
    writer.SetRegisters(kBackBuffer, kTestAfterPass, kDepthUnwritten, gs::Dither{true});

    device.GetBuckets().AddSortedDraw(writer.Close(), nullptr, {.disturbsState = true}, kPassDepth);
    // A frame that has overflowed is dropped, and its copy never made.
    m_firstUse = m_firstUse && list.HasOverflowed();
}

}  // namespace qelRender
