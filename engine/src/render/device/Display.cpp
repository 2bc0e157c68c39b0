/*
 * Keeps the picture on the screen from interrupt handlers while the caller builds the next frame.
 * A list goes from the free queue through `OpenList` and `Submit` to the ready queue; a vertical
 * blank then makes it the shown one and frees its predecessor. Sending a list raises the VIF and
 * GIF busy flags, which the completion handlers lower, and a vertical blank neither swaps nor
 * sends while either is up. The setup packet is shared by the lists, and the tint is written into
 * it just before a list is sent.
 */
#include "render/device/Display.h"

#include "core/log/Log.h"
#include "core/memory/Memory.h"
#include "platform/kernel/Clock.h"
#include "render/device/GsMemory.h"
#include "render/device/GsStates.h"

namespace qelRender {

using namespace host;

namespace {

constexpr uint32_t kListCapacity = 0xc800;
// One qword for the DMA tag, 13 for the copy's state (a GIF tag and 12 registers), 1 for the
// strips' GIF tag, 16 * 5 = 80 for the strips and 4 for the closing registers make 99.
constexpr uint32_t kSetupPacketSize = 99;

// The picture is copied in columns, which suits the GS's page cache.
constexpr uint32_t kCopyStripWidth = 32;
constexpr uint32_t kCopyStripCount = kScreenWidth / kCopyStripWidth;
// A colour, then a texture coordinate and a position for each of two corners.
constexpr uint32_t kCopyStripSize = 5;

/// Resets the path to the GS, and blacks out its memory.
void ResetHardware()
{
    constexpr uint32_t kSize = 1024;
    constexpr uint32_t kOrigin = ToSubpixels(kDrawingCentre);
    constexpr uint32_t kStart = ToSubpixels(kDrawingCentre - kSize / 2);
    // Relative to the origin the sprite runs from -512 to 1536, so it covers the whole scissor
    // rectangle, which cuts it to 1024 by 1024 pixels.
    constexpr uint32_t kEnd = ToSubpixels(kDrawingCentre + kSize + kSize / 2);

    Qword packet[12];
    PacketWriter out(packet);
    out.SetRegisters(gs::Frame{.bufferWidth = kSize / gs::kBufferWidthUnit},
                     gs::PrimModeControl{true}, gs::ScanMask{},
                     gs::Scissor{.right = kSize - 1, .bottom = kSize - 1}, kPassEveryPixelTest,
                     gs::XyOffset{kOrigin, kOrigin},
                     gs::ZBuffer{.format = gs::PixelFormat::Depth32, .readOnly = true});
    out.Write(GifTag::Packed(1, {.type = gs::PrimType::Sprite},
                             {GifRegister::Rgbaq, GifRegister::Xyz, GifRegister::Xyz}),
              packed::Rgba(0, 0, 0, 0), packed::Xyz(kStart, kStart, 0), packed::Xyz(kEnd, kEnd, 0));
    ResetGraphicsPath();
    SendToGif(packet);

    // Every upload goes to the corner of its buffer.
    const Qword transferPosition[] = {GifTag::Addressed(1).ToQword(),
                                      packed::Addressed(gs::TransferPosition{})};
    SendToGif(transferPosition);
    SetDisplayBuffer({.page = kDisplayPage, .width = kScreenWidth, .height = kDisplayHeight});
}

void WriteCopyState(PacketWriter& out)
{
    gs::Tex0 picture = kBackBufferTexture;
    // Without the texture's alpha the sprite's own is used, so the blend follows the tint and not
    // what the scenes left in the back buffer's alpha.
    picture.hasAlpha = false;
    out.SetRegisters(GetCentredOffset(kScreenWidth, kDisplayHeight),
                     gs::Frame{.page = kDisplayPage, .bufferWidth = kScreenBufferWidth},
                     gs::ZBuffer{.format = gs::PixelFormat::Depth24, .readOnly = true},
                     gs::Scissor{.right = kScreenWidth - 1, .bottom = kDisplayHeight - 1},
                     gs::PrimModeControl{true}, gs::Dither{}, gs::ScanMask{},
                     GetGsAlpha(BlendMode::Alpha), kPassEveryPixelTest, picture, kBilinearFilter,
                     gs::Clamp{});
}

/// Each line of the field is the mean of two of the picture. The colour is filled in later.
void WriteCopyStrip(PacketWriter& out, uint32_t strip)
{
    // Half a texel puts u on a texel's centre, which keeps columns sharp under the bilinear
    // filter. v starts at 1, midway between the centres of rows 0 and 1 at 0.5 and 1.5, so the
    // filter averages the two.
    constexpr uint32_t kHalfTexel = gs::kSubpixels / 2;

    const uint32_t left = ToSubpixels(strip * kCopyStripWidth);
    const uint32_t right = left + ToSubpixels(kCopyStripWidth);
    out.Write(Qword{}, packed::Uv(left + kHalfTexel, ToSubpixels(1)),
              packed::Xyz(GetCentredStart(kScreenWidth) + left, GetCentredStart(kDisplayHeight), 0),
              packed::Uv(right + kHalfTexel, ToSubpixels(kScreenHeight + 1)),
              packed::Xyz(GetCentredStart(kScreenWidth) + right, GetCentredEnd(kDisplayHeight), 0));
}

}  // namespace

Display::Display()
{
    s_instance = this;
    ResetHardware();
    StartDmaChain(DmaChannel::Vif1, InstallMicrocode());

    for (auto& list : m_lists) {
        list.reset(new (AllocKind::RenderBuffers) FrameList(kListCapacity));
        if (!list) {
            StopOutOfMemory();
        }
    }
    m_shown = m_lists[0].get();
    // One list is always the shown one, so at most two can wait in either queue, which is all that
    // a `ListQueue` holds.
    m_free.Push(m_lists[1].get());
    m_free.Push(m_lists[2].get());
    BuildSetupPacket();
    // This comes last because the next vertical blank may already send `m_shown` and write to the
    // copy strips.
    InstallHandlers();
}

Display::~Display()
{
    // The handlers must go before `s_instance` is cleared, since `Dispatch` calls through it.
    RemoveHandlers();
    ResetGraphicsPath();
    s_instance = nullptr;
}

/// No handler writes into a VIF1 chain while it runs (the VIF1 handler only starts the next GIF
/// chain): the graphics layer tells a list that is sent again unchanged by what it held as it ran.
void Display::InstallHandlers()
{
    SetInterruptHandler(GraphicsInterrupt::Vif1DmaDone, Dispatch<&Display::OnVifDone>);
    SetInterruptHandler(GraphicsInterrupt::GifDmaDone, Dispatch<&Display::OnGifDone>);
    SetInterruptHandler(GraphicsInterrupt::Vif1, Dispatch<&Display::OnVifInterrupt>);
    SetInterruptHandler(GraphicsInterrupt::VerticalBlank, Dispatch<&Display::OnVerticalBlank>);
}

void Display::RemoveHandlers()
{
    using enum GraphicsInterrupt;
    for (const GraphicsInterrupt interrupt : {VerticalBlank, Vif1DmaDone, GifDmaDone, Vif1}) {
        SetInterruptHandler(interrupt, nullptr);
    }
}

void Display::BuildSetupPacket()
{
    constexpr gs::Prim kCopy{
        .type = gs::PrimType::Sprite, .textured = true, .blended = true, .usesUv = true};

    m_setupPacket = RenderAllocArray<Qword>(kSetupPacketSize, alignof(Qword), AllocKind::DdRender);
    if (!m_setupPacket) {
        StopOutOfMemory();
    }
    PacketWriter out(m_setupPacket.get());
    // The tag is a return, so a list can call this one packet and then carry on with its own. Its
    // count leaves out the tag's qword.
    out.Tag(DmaTag::Return(kSetupPacketSize - 1), VifCode::Nop(),
            VifCode::Direct(kSetupPacketSize - 1));
    WriteCopyState(out);

    using enum GifRegister;
    out.Write(GifTag::Packed(kCopyStripCount, kCopy, {Rgbaq, Uv, Xyz, Uv, Xyz}));
    m_firstCopyStrip = out.GetPosition();
    for (uint32_t strip = 0; strip < kCopyStripCount; ++strip) {
        WriteCopyStrip(out, strip);
    }
    out.SetRegisters(gs::TexAlpha{.alpha1 = gs::kFullIntensity}, gs::Dither{},
                     gs::ColourClamp{true});
    assert(out.GetQwordCount() == kSetupPacketSize);
}

FrameList& Display::OpenList()
{
    // Lists come back through a vertical blank's swap, or from a `Submit` that overflowed. Call
    // this only while the display is running or a list is free, or the wait does not end.
    while (!HasFreeList()) {
        WaitForVerticalBlank();
    }
    FrameList& list = *m_free.Pop();
    list.Open(m_setupPacket.get());
    return list;
}

bool Display::Submit(FrameList& list)
{
    list.Close();
    (list.HasOverflowed() ? m_free : m_ready).Push(&list);
    return !list.HasOverflowed();
}

void Display::StopAndWait()
{
    // The flag goes up before the wait; otherwise the next vertical blank would send the shown
    // list again and raise the busy flags anew.
    m_stopped = true;
    while (IsBusy()) {
        WaitForVerticalBlank();
    }
}

void Display::Suspend()
{
    // The wait needs the handlers, as they are what lowers the busy flags, so they are removed
    // only afterwards.
    StopAndWait();
    RemoveHandlers();
}

void Display::Resume()
{
    ResetHardware();
    m_stopped = false;
    // The handlers return last, so that no vertical blank sends a list while the hardware is being
    // reset.
    InstallHandlers();
}

void Display::ReadBackBuffer(std::span<uint32_t> pixels)
{
    const bool wasStopped = m_stopped;
    StopAndWait();
    ReadGsImage({.block = kBackBufferBlock,
                 .bufferWidth = kScreenBufferWidth,
                 .width = kScreenWidth,
                 .height = kScreenHeight},
                pixels);
    // Restoring the old value rather than false keeps a suspension in force when the buffer is
    // read during it.
    m_stopped = wasStopped;
}

void Display::OnVerticalBlank()
{
    if (m_stopped) {
        return;
    }
    if (IsBusy()) {
        OnMissedVerticalBlank();
        return;
    }

    // Takes away the blue that a timeout may have left.
    SetBackgroundColour(0);
    if (m_ready.GetFront()) {
        m_free.Push(std::exchange(m_shown, m_ready.Pop()));
    }
    // Both flags are down, so no chain is reading the packet. Writing at each send also lets a new
    // tint show when an old list is repeated. Strip 3, for example, has its colour at qword 15.
    for (uint32_t strip = 0; strip < kCopyStripCount; ++strip) {
        m_firstCopyStrip[strip * kCopyStripSize] =
            packed::Rgba(m_tint.red, m_tint.green, m_tint.blue, m_tint.alpha);
    }
    // The flags go up before the kick, so that they cannot overwrite a completion that follows it.
    m_vifBusy = m_gifBusy = true;
    m_missedCount = 0;
    m_shown->KickVif(GetDisplayedField());
}

void Display::OnMissedVerticalBlank()
{
    constexpr int kToleratedMisses = 3;
    constexpr uint32_t kBlue = 0xff0000;

    // The fourth miss in a row is reported and restarts the count, so a lasting hang is logged at
    // every fourth blank. The chain itself is left alone.
    if (++m_missedCount > kToleratedMisses) {
        m_missedCount = 0;
        // Red is in the low byte here, unlike in the 0xAARRGGBB colours of the render records.
        SetBackgroundColour(kBlue);
        const VifStatus vif = GetVifStatus();
        LogPrintf("PS2RenderDevice VBlank timeout : VIF1_MARK=%x, VIF1_STAT=%x, VIF1_ERR=%x, "
                  "VIF1_CODE=%x \n",
                  vif.mark, vif.status, vif.errors, vif.code);
    }
}

void Display::OnVifDone()
{
    m_vifBusy = false;
    // A chain that broke off leaves uploads which no interrupt will start.
    if (!m_shown->AreAllGifsKicked() && !IsDmaBusy(DmaChannel::Gif)) {
        m_gifBusy = false;
    }
}

void Display::OnGifDone()
{
    // A list has several upload chains, and the end of one leaves the GIF busy while others are
    // still to be started.
    if (m_shown->AreAllGifsKicked()) {
        m_gifBusy = false;
    }
}

void Display::OnVifInterrupt()
{
    // `BucketEmitter` places these interrupts on the first draw of a batch and on the end marker.
    m_shown->KickNextGif();
}

}  // namespace qelRender
