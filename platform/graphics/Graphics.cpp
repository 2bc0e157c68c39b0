/*
 * Runs the graphics hardware for the engine: a started chain is only noted in its channel's slot,
 * and `RunTransfers` empties the slots on the calling thread unless a handler is running or
 * transfers are held. VIF1 packets go through the replay filter, which can stand in for running
 * them, and GIF packets go through a `GifPath` to the synthesizer. Handlers run between these
 * steps, and what they start is picked up by the loops that called them. The free functions act on
 * one `Hardware`, made on first use and replaced after `ResetGraphics`.
 */
#include "platform/graphics/Graphics.h"

#include "platform/graphics/GifPath.h"
#include "platform/graphics/ReplayFilter.h"
#include "platform/graphics/Vif1.h"
#include "platform/graphics/gs/Synthesizer.h"
#include "platform/kernel/GameThread.h"

#include <utility>

namespace host {
namespace {

// Holds while `Vif1` is the last enumerator: its value 3 gives four handler slots.
constexpr size_t kInterruptCount = size_t(GraphicsInterrupt::Vif1) + 1;

/// The chips and the wiring between them. Handlers are the engine's code, and so run outside the
/// `HostHeapScope` that everything else here needs.
class Hardware {
public:
    void Start(DmaChannel channel, uint32_t firstTag);
    void Send(std::span<const Qword> packets);
    void RunTransfers();
    void OnVerticalBlank();

    // Order matters from here to `replays`: each member is built with references to ones declared
    // above it.
    gs::Synthesizer synthesizer;
    gs::Drawer& drawer = synthesizer.GetDrawer();
    Vu1 vu{synthesizer};
    Vif1 vif{vu, synthesizer};
    ReplayFilter replays{drawer};

    /// The first tag of each channel's transfer, until it runs.
    std::optional<uint32_t> vifTransfer;
    // One slot, not a queue: a second start before the first has run replaces it.
    std::optional<uint32_t> gifTransfer;
    bool held = false;
    std::array<InterruptHandler, kInterruptCount> handlers{};
    uint32_t backgroundColour = 0;

private:
    void Interrupt(GraphicsInterrupt interrupt);
    void RunGifTransfers();
    void RunVifTransfer(uint32_t firstTag);
    void RunVifPacket(const DmaPacket& packet);
    bool RunVifUntilInterrupt();
    void ShowPicture();

    bool m_inHandler = false;
    // Tells a GIF chain started by an interrupt within a VIF1 list from one that runs on its own.
    bool m_inList = false;
    uint64_t m_shownVersion = 0;
};

/// Never destroyed at exit, when its threads may be drawing.
Hardware* g_hardware = nullptr;
PictureListener g_pictureListener = nullptr;
// Kept outside `Hardware`, like the listener above, so that both outlast `ResetGraphics`.
uint32_t g_threadCount = 0;

void OnVerticalBlank()
{
    g_hardware->OnVerticalBlank();
}

Hardware& GetHardware()
{
    if (!g_hardware) {
        const HostHeapScope hostHeap;
        g_hardware = new Hardware;
        g_hardware->drawer.SetThreadCount(g_threadCount);
        AddVerticalBlankListener(OnVerticalBlank);
    }
    return *g_hardware;
}

void Hardware::Start(DmaChannel channel, uint32_t firstTag)
{
    (channel == DmaChannel::Vif1 ? vifTransfer : gifTransfer) = firstTag;
    RunTransfers();
}

void Hardware::Send(std::span<const Qword> packets)
{
    const HostHeapScope hostHeap;
    // These packets change the GS outside any list, so the next list can't count as a replay.
    replays.Forget();
    GifPath(synthesizer).Send(packets);
}

void Hardware::RunTransfers()
{
    // The transfer stays in its slot. One started by a handler is run by the loop that raised the
    // interrupt, once the handler returns.
    if (m_inHandler || held) {
        return;
    }
    RunGifTransfers();
    while (vifTransfer && !held) {
        // The slot is emptied before the run, so a handler can start the next transfer without it
        // being lost; this loop then takes it up.
        RunVifTransfer(*std::exchange(vifTransfer, std::nullopt));
        Interrupt(GraphicsInterrupt::Vif1DmaDone);
        // `m_inList` is false again by now, so a GIF chain started by the completion handler makes
        // the filter forget the list.
        RunGifTransfers();
    }
    const HostHeapScope hostHeap;
    drawer.Submit();
}

void Hardware::RunGifTransfers()
{
    while (gifTransfer) {
        if (m_inList) {
            replays.NoteInterruptChain();
        } else {
            replays.Forget();
        }
        DmaChain chain(*std::exchange(gifTransfer, std::nullopt));
        // A fresh path for each chain, but the same one for all its packets, as GIF data may be
        // split between them.
        GifPath path(synthesizer);
        while (const std::optional<DmaPacket> packet = chain.Next()) {
            replays.NoteInterruptPacket(*packet);
            // Ends with each packet, so that the interrupt below is raised outside it.
            const HostHeapScope hostHeap;
            path.Send(packet->data);
        }
        if (chain.IsDamaged()) {
            vif.CountError();
        }
        Interrupt(GraphicsInterrupt::GifDmaDone);
    }
}

void Hardware::RunVifTransfer(uint32_t firstTag)
{
    m_inList = true;
    {
        const HostHeapScope hostHeap;
        replays.BeginList(firstTag);
    }
    // Has to follow `BeginList`, which chooses the effort. Anything less than a full replay runs
    // without VU1.
    vif.SetBypassingVu(drawer.GetEffort() != gs::Effort::Everything);

    for (;;) {
        if (const Vif1::Effect* known = replays.PassKnownPackets()) {
            vif.Apply(*known);
            // Another known run may follow directly. If a run covers packets 0 to 9, the next pass
            // asks about packet 10.
            continue;
        }
        const std::optional<DmaPacket> packet = replays.NextPacket();
        if (!packet) {
            break;
        }
        RunVifPacket(*packet);
    }
    if (replays.IsChainDamaged()) {
        vif.CountError();
    }

    const HostHeapScope hostHeap;
    replays.EndList();
    m_inList = false;
}

void Hardware::RunVifPacket(const DmaPacket& packet)
{
    // Speaks of the packet that `NextPacket` gave last, so nothing may be fetched in between.
    if (const Vif1::Effect* effect = replays.GetVifEffect()) {
        vif.Apply(*effect);
        return;
    }
    vif.Receive(packet);
    // Each true result is a stall at an interrupt bit. The handler and the GIF chains it started
    // finish before VIF1 goes on with the same packet.
    while (RunVifUntilInterrupt()) {
        Interrupt(GraphicsInterrupt::Vif1);
        RunGifTransfers();
    }
    const HostHeapScope hostHeap;
    replays.NoteVifEffect(vif);
}

// A function of its own so that the heap scope closes before the caller runs the handler.
bool Hardware::RunVifUntilInterrupt()
{
    const HostHeapScope hostHeap;
    return vif.RunUntilInterrupt();
}

void Hardware::Interrupt(GraphicsInterrupt interrupt)
{
    if (const InterruptHandler handler = handlers[size_t(interrupt)]) {
        // From here on the filter can't assume that the list's memory is as it was walked.
        replays.NoteHandler();
        m_inHandler = true;
        handler();
        m_inHandler = false;
    }
}

/// A blank that falls into a handler, which may read the clock, is missed.
void Hardware::OnVerticalBlank()
{
    // The handler comes first, then the transfers it started, then the picture, which can thus
    // show what they drew.
    if (!m_inHandler) {
        Interrupt(GraphicsInterrupt::VerticalBlank);
        RunTransfers();
        ShowPicture();
    }
}

void Hardware::ShowPicture()
{
    if (g_pictureListener && m_shownVersion != drawer.GetPictureVersion()) {
        const HostHeapScope hostHeap;
        m_shownVersion = drawer.GetPictureVersion();
        g_pictureListener(drawer.GetPicture());
    }
}

}  // namespace

void ResetGraphicsPath()
{
    Hardware& hardware = GetHardware();
    hardware.vif.Reset();
    hardware.vifTransfer.reset();
    hardware.gifTransfer.reset();
    hardware.replays.Forget();
}

void ResetGraphics()
{
    // Must come before the delete, as the listener uses `g_hardware` unchecked. `GetHardware` adds
    // it again with the next hardware.
    RemoveVerticalBlankListener(OnVerticalBlank);
    delete std::exchange(g_hardware, nullptr);
}

void StartDmaChain(DmaChannel channel, const void* firstTag)
{
    GetHardware().Start(channel, DmaAddress(firstTag));
}

void SendToGif(std::span<const Qword> packets)
{
    GetHardware().Send(packets);
}

bool IsDmaBusy(DmaChannel channel)
{
    const Hardware& hardware = GetHardware();
    return (channel == DmaChannel::Vif1 ? hardware.vifTransfer : hardware.gifTransfer).has_value();
}

void SetDmaHeld(bool held)
{
    GetHardware().held = held;
    // On release this runs what has waited; on holding it returns at once.
    GetHardware().RunTransfers();
}

VifStatus GetVifStatus()
{
    VifStatus status = GetHardware().vif.GetStatus();
    // 1 while the slot is full. It is already 0 while the transfer's own interrupts are handled.
    status.status = IsDmaBusy(DmaChannel::Vif1);
    return status;
}

InterruptHandler SetInterruptHandler(GraphicsInterrupt interrupt, InterruptHandler handler)
{
    return std::exchange(GetHardware().handlers[size_t(interrupt)], handler);
}

void SetDisplayBuffer(const DisplayBuffer& buffer)
{
    const HostHeapScope hostHeap;
    GetHardware().replays.Forget();
    GetHardware().drawer.SetDisplayBuffer(buffer);
}

void SetBackgroundColour(uint32_t colour)
{
    GetHardware().backgroundColour = colour;
}

uint32_t GetBackgroundColour()
{
    return GetHardware().backgroundColour;
}

Field GetField()
{
    // After 7 blanks this gives `Odd`, after 8 `Even`.
    return GetVerticalBlankCount() % 2 ? Field::Odd : Field::Even;
}

Field GetDisplayedField()
{
    return Field::Odd;
}

const Picture& GetDisplayedPicture()
{
    const HostHeapScope hostHeap;
    return GetHardware().drawer.GetPicture();
}

void SetPictureListener(PictureListener listener)
{
    g_pictureListener = listener;
}

void SetStateWriteListener(StateWriteListener listener)
{
    GetHardware().synthesizer.SetStateListener(listener);
}

void ReadGsImage(const GsRectangle& rectangle, std::span<uint32_t> pixels)
{
    const HostHeapScope hostHeap;
    GetHardware().drawer.ReadImage(rectangle, pixels);
}

void SetRasteriserThreads(uint32_t count)
{
    const HostHeapScope hostHeap;
    // Kept for hardware made later; the call below changes the present one.
    g_threadCount = count;
    GetHardware().drawer.SetThreadCount(count);
}

uint64_t GetRasterisedPrimitiveCount()
{
    return GetHardware().drawer.GetPrimitiveCount();
}

}  // namespace host
