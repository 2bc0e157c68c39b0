/*
 * Shows decoded pictures from a ring of slots, paced by the vertical blank interrupt. Commit()
 * queues the picture at m_writeIndex. After Start(), OnVerticalBlank() sends the oldest slot's DMA
 * packet, which uploads the picture as a texture and draws it into a buffer one field high.
 * Commit() and the handler share the slots and m_usedSlots. Only one MovieDisplay may exist at a
 * time, as the handler finds it through s_instance.
 */
#include "render/movie/MovieDisplay.h"

#include "platform/graphics/packets/PacketWriter.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Frames.h"

namespace qelMovie {
using namespace host;
namespace {

constexpr uint32_t kFieldHeight = kMovieHeight / 2;
constexpr uint32_t kBufferWidth = kMovieWidth / gs::kBufferWidthUnit;
constexpr uint32_t kMacroblockQwords = sizeof(Macroblock) / sizeof(Qword);

/// The field buffer's top left corner, in the GS's coordinates.
constexpr uint32_t kOriginX = 1728;
constexpr uint32_t kOriginY = 1928;

constexpr gs::Tex0 kPictureTexture{.block = 5120,
                                   .bufferWidth = kBufferWidth,
                                   .format = gs::PixelFormat::Colour32,
                                   .widthLog2 = 10,
                                   .heightLog2 = 9,
                                   .function = gs::TextureFunction::Decal};

// The drawing offset uses the same origin, so ToPosition(0, 0) lands on the buffer's first pixel.
constexpr gs::Xyz ToPosition(uint32_t x, uint32_t y)
{
    return {(kOriginX + x) * gs::kSubpixels, (kOriginY + y) * gs::kSubpixels};
}

void WriteDrawingEnvironment(PacketWriter& out, uint32_t width, uint32_t height)
{
    constexpr gs::Xyz kOrigin = ToPosition(0, 0);
    out.SetRegisters(gs::Frame{.bufferWidth = kBufferWidth}, gs::ZBuffer{.readOnly = true},
                     gs::XyOffset{kOrigin.x, kOrigin.y},
                     gs::Scissor{.right = width - 1, .bottom = height - 1}, gs::Test{},
                     gs::PrimModeControl{true});
}

// Macroblocks lie in memory column by column: in a picture 448 lines high, number 28 begins the
// second column, at x 16. The tags refer to the pixels rather than copy them, so the packet can be
// sent again when the picture's memory holds new ones.
void WriteUpload(PacketWriter& out, const MoviePicture& picture, uint32_t width, uint32_t height)
{
    DmaTag& head = out.Tag(DmaTag::Continue(0));
    out.SetRegisters(
        gs::TransferBuffer{kPictureTexture.block, kBufferWidth, kPictureTexture.format},
        gs::TransferSize{kMacroblockSide, kMacroblockSide});
    out.CloseTag(head);

    const Macroblock* macroblock = picture.data();
    for (uint32_t x = 0; x < width; x += kMacroblockSide) {
        for (uint32_t y = 0; y < height; y += kMacroblockSide) {
            DmaTag& tag = out.Tag(DmaTag::Continue(0));
            out.SetRegisters(gs::TransferPosition{x, y}, gs::TransferStart{});
            out.Write(GifTag::Image(kMacroblockQwords));
            out.CloseTag(tag);
            out.Tag(DmaTag::Ref(kMacroblockQwords, macroblock++));
        }
    }
}

/// Each line of the field lies midway between two of the picture.
void WriteSprite(PacketWriter& out, uint32_t width, uint32_t height)
{
    constexpr gs::Uv kStart{.u = gs::kSubpixels / 2, .v = gs::kSubpixels};
    const gs::Uv end{kStart.u + width * gs::kSubpixels, kStart.v + height * gs::kSubpixels};

    DmaTag& tag = out.Tag(DmaTag::End());
    WriteDrawingEnvironment(out, kMovieWidth, kFieldHeight);
    // The flush keeps the GS from drawing with texels cached before the upload. The texture is
    // declared 1024 by 512, so the region clamp is what holds the filter inside the picture.
    out.SetRegisters(gs::TexFlush{},
                     gs::Tex1{.magnifyLinear = true, .minify = gs::MinFilter::Linear},
                     kPictureTexture,
                     gs::Clamp{.wrapU = gs::Wrap::RegionClamp,
                               .wrapV = gs::Wrap::RegionClamp,
                               .maxU = width - 1,
                               .maxV = height - 1});
    out.SetRegisters(gs::Prim{.type = gs::PrimType::Sprite, .textured = true, .usesUv = true},
                     kStart, ToPosition(0, 0), end, ToPosition(kMovieWidth, kFieldHeight));
    out.CloseTag(tag);
}

}  // namespace

void SetUpMovieScreen()
{
    ResetGraphicsPath();
    WaitForVerticalBlank();
    SetDisplayBuffer({.page = 0, .width = kMovieWidth, .height = kFieldHeight});
    ClearScreen(0, 0, 0, kMovieWidth, kMovieHeight);
}

void ClearScreen(uint8_t red, uint8_t green, uint8_t blue, uint32_t width, uint32_t height)
{
    // The size must match exactly, since the whole array is sent: a GIF tag and six registers,
    // then a tag and four.
    Qword packet[12];
    PacketWriter out(packet);
    WriteDrawingEnvironment(out, width, height);
    out.SetRegisters(gs::Prim{.type = gs::PrimType::Sprite}, gs::Rgbaq{red, green, blue},
                     ToPosition(0, 0), ToPosition(width, height));
    assert(out.GetQwordCount() == std::size(packet));
    SendToGif(packet);
}

MovieDisplay::MovieDisplay(std::span<MoviePicture> pictures, std::span<Qword> packets)
{
    assert(!s_instance && pictures.size() >= kSlotCount);
    s_instance = this;
    for (uint32_t index = 0; index < kSlotCount; ++index) {
        m_slots[index].picture = &pictures[index];
        m_slots[index].packet = &packets[index * (packets.size() / kSlotCount)];
    }
    // Comes last, as the handler relies on s_instance and the slots from its first call.
    m_previousHandler = SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                                            [] { s_instance->OnVerticalBlank(); });
}

MovieDisplay::~MovieDisplay()
{
    // Comes first, as the handler goes through s_instance.
    SetInterruptHandler(GraphicsInterrupt::VerticalBlank, m_previousHandler);
    s_instance = nullptr;
}

void MovieDisplay::Commit(uint32_t width, uint32_t height)
{
    assert(!IsFull());
    Slot& slot = m_slots[m_writeIndex];
    // The packet holds the picture's address and size, not its pixels, so only a new size calls
    // for a new packet.
    if (slot.width != width || slot.height != height) {
        slot.width = width;
        slot.height = height;
        BuildPacket(slot);
    }
    slot.state = Slot::State::Decoded;
    ++m_usedSlots;
    m_writeIndex = (m_writeIndex + 1) % kSlotCount;
}

void MovieDisplay::BuildPacket(const Slot& slot)
{
    PacketWriter out(slot.packet);
    WriteUpload(out, *slot.picture, slot.width, slot.height);
    WriteSprite(out, slot.width, slot.height);
}

void MovieDisplay::Start()
{
    // Begins on an odd field, so that the next blank is an even one, where a picture can start.
    do {
        WaitForVerticalBlank();
    } while (GetField() != Field::Odd);
    m_presenting = true;
}

/// The screen shows both fields at once, so what the even field draws stands for the odd one too.
void MovieDisplay::OnVerticalBlank()
{
    // A busy channel may still be reading the oldest picture, so its slot is not freed before the
    // transfer is over.
    if (!m_presenting || IsEmpty() || IsDmaBusy(DmaChannel::Gif)) {
        return;
    }
    // Counts back from the write index; adding kSlotCount keeps the difference from going below 0.
    // With three slots, index 1 and two used, the oldest is slot 2.
    Slot& oldest = m_slots[(m_writeIndex + kSlotCount - m_usedSlots) % kSlotCount];
    if (GetField() == Field::Even && oldest.state == Slot::State::Decoded) {
        StartDmaChain(DmaChannel::Gif, oldest.packet);
        oldest.state = Slot::State::EvenFieldShown;
    } else if (GetField() == Field::Odd && oldest.state == Slot::State::EvenFieldShown) {
        // Only now may the slot be decoded into again. Each picture is counted once, at its odd
        // field.
        oldest.state = Slot::State::Free;
        --m_usedSlots;
        CountFrame();
    }
}

}  // namespace qelMovie
