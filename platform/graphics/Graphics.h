#pragma once

#include "platform/graphics/packets/GsRegisters.h"
#include "platform/graphics/packets/Qword.h"

#include <cstdint>
#include <span>
#include <vector>

// The graphics hardware as the engine drives it: two DMA channels, their interrupts, the vertical
// blank and the display. Game thread only. docs/graphics-host.md says how it works.

namespace host {

/// Puts VIF1 back as it was at start-up, and drops transfers that have not run. Micro memory, GS
/// memory, the GS's registers and the handlers stay.
void ResetGraphicsPath();

/// Puts everything back as it was at start-up, with the memories cleared and no handlers.
void ResetGraphics();

// DMA

enum class DmaChannel {
    Vif1,  ///< Channel 1. The high half of each tag is sent too.
    Gif,   ///< Channel 2.
};

/// Sends a chain in low memory. It has run, and its completion handler too, when this returns;
/// or, if this is called from a handler, as soon as that handler returns. A damaged chain ends
/// at the damage, and completes.
void StartDmaChain(DmaChannel channel, const void* firstTag);

/// Sends GIF packets that have no DMA tags, at once and without an interrupt.
void SendToGif(std::span<const Qword> packets);

bool IsDmaBusy(DmaChannel channel);

/// For tests: while held, transfers start but do not run.
void SetDmaHeld(bool held);

struct VifStatus {
    uint32_t mark = 0;    ///< The last MARK's value.
    uint32_t status = 0;  ///< 1 while a transfer waits.
    uint32_t errors = 0;  ///< Damaged tags, codes and calls met since the path was reset.
    uint32_t code = 0;    ///< The last VIF code.
};
VifStatus GetVifStatus();

// Interrupts. Handlers run only inside calls of this header and of the clock, never each inside
// another, so the engine has no need to disable them around its own bookkeeping.

enum class GraphicsInterrupt {
    VerticalBlank,
    Vif1DmaDone,
    GifDmaDone,
    Vif1,  ///< A VIF code had its interrupt bit. VIF1 stalls until the handler returns.
};

using InterruptHandler = void (*)();

/// Each interrupt has one handler, or null. Returns the one that it had.
InterruptHandler SetInterruptHandler(GraphicsInterrupt interrupt, InterruptHandler handler);

// The display

/// The buffer that holds one interlaced field of 24-bit colour. The host's screen shows both
/// fields at once: what is drawn into this buffer is also drawn into a picture of twice its lines.
struct DisplayBuffer {
    uint32_t page = 0;
    uint32_t width = 0;  ///< In pixels, a multiple of 64.
    uint32_t height = 0;

    bool operator==(const DisplayBuffer&) const = default;
};
void SetDisplayBuffer(const DisplayBuffer& buffer);

/// The colour of the border, 0xBBGGRR. The window has no border; tests can ask for it.
void SetBackgroundColour(uint32_t colour);
uint32_t GetBackgroundColour();

enum class Field { Even, Odd };

/// Alternates with each vertical blank. For pacing.
Field GetField();

/// The field that the display shows, as the GS's status register tells it, and for which what is
/// drawn is offset. As both are shown at once, it never changes; so the picture stands still, and a
/// frame list stays the same when it is sent again.
Field GetDisplayedField();

/// Pixels row by row from the top, as bytes red, green, blue and one that means nothing.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

/// What the screen shows now; empty before a display buffer is set. The result is in host memory.
const Picture& GetDisplayedPicture();

/// Called after each vertical blank at which the screen may have changed; null for nobody.
using PictureListener = void (*)(const Picture& picture);
void SetPictureListener(PictureListener listener);

/// For tests: hears every write of a register that holds drawing state (not vertices, nor
/// transfers) as the GS takes it, with the bits that the GS ignores; null for nobody.
using StateWriteListener = void (*)(gs::Register address, uint64_t bits);
void SetStateWriteListener(StateWriteListener listener);

// GS memory

/// A rectangle of a buffer of 32-bit pixels.
struct GsRectangle {
    uint32_t block = 0;
    uint32_t bufferWidth = 0;  ///< In units of 64 pixels.
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

/// Waits for all drawing, and copies the rectangle's pixels out row by row.
void ReadGsImage(const GsRectangle& rectangle, std::span<uint32_t> pixels);

// Tuning

/// How many threads rasterise, the game thread among them; 0 for the default, one to a core but
/// at most two.
/// The pixels are the same for any number.
void SetRasteriserThreads(uint32_t count);

/// Lines, triangles and sprites that were handed to the rasteriser since the last reset.
uint64_t GetRasterisedPrimitiveCount();

}  // namespace host
