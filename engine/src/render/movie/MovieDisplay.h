#pragma once

#include "core/Namespaces.h"
#include "platform/graphics/Graphics.h"
#include "platform/movie/MpegDecoder.h"

namespace qelMovie {

/// Takes the screen from the suspended render device: 640 by 480, interlaced, and black.
void SetUpMovieScreen();
/// Fills that much of the frame buffer, from its top left corner.
void ClearScreen(uint8_t red, uint8_t green, uint8_t blue, uint32_t width, uint32_t height);

/// The two slots for decoded pictures, and the vertical-blank handler that shows each for an even
/// field and an odd one. There can be only one.
class MovieDisplay {
public:
    static constexpr uint32_t kSlotCount = 2;

    /// Each slot takes its share of both blocks.
    MovieDisplay(std::span<host::MoviePicture> pictures, std::span<host::Qword> packets);
    ~MovieDisplay();
    MovieDisplay(const MovieDisplay&) = delete;
    MovieDisplay& operator=(const MovieDisplay&) = delete;

    bool IsFull() const { return m_usedSlots == kSlotCount; }
    bool IsEmpty() const { return m_usedSlots == 0; }

    /// Where to decode the next picture, unless it is full.
    host::MoviePicture& GetFreePicture() { return *m_slots[m_writeIndex].picture; }
    /// Queues that picture. Whatever its size, it will fill the screen.
    void Commit(uint32_t width, uint32_t height);

    /// Returns at the blank before the one that shows the first picture.
    void Start();
    void Stop() { m_presenting = false; }
    bool IsPresenting() const { return m_presenting; }

private:
    struct Slot {
        enum class State { Free, EvenFieldShown, Decoded };

        State state = State::Free;
        host::MoviePicture* picture = nullptr;
        host::Qword* packet = nullptr;
        // Of the picture for which the packet was built.
        uint32_t width = 0;
        uint32_t height = 0;
    };

    static void BuildPacket(const Slot& slot);
    void OnVerticalBlank();

    static inline MovieDisplay* s_instance = nullptr;

    std::array<Slot, kSlotCount> m_slots;
    uint32_t m_usedSlots = 0;
    uint32_t m_writeIndex = 0;
    bool m_presenting = false;
    host::InterruptHandler m_previousHandler;
};

}  // namespace qelMovie
