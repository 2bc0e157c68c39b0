#pragma once

#include "render/ColourLevels.h"
#include "render/device/FrameList.h"

#include <memory>

namespace qelRender {

/// Runs the graphics hardware. Three frame lists go round: one is built while another is sent at
/// every vertical blank, until a newer one is ready. There is one display, as there is one GS.
class Display {
public:
    Display();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool HasFreeList() const { return m_free.GetFront() != nullptr; }
    /// Waits for a free list, and opens it.
    FrameList& OpenList();
    /// Closes the list and queues it. False when it has overflowed, and is dropped.
    bool Submit(FrameList& list);

    /// Lets go of the hardware once it is idle, and takes it back.
    void Suspend();
    void Resume();

    /// Copies the back buffer's pixels as the GS holds them, once they are drawn.
    void ReadBackBuffer(std::span<uint32_t> pixels);

    /// Scales the picture on its way to the screen; its alpha blends it over the last.
    ColourLevels GetTint() const { return m_tint; }
    void SetTint(ColourLevels tint) { m_tint = tint; }

private:
    static constexpr int kListCount = 3;

    /// Up to two lists, first in and first out.
    class ListQueue {
    public:
        FrameList* GetFront() const { return m_first; }
        void Push(FrameList* list) { (m_first ? m_second : m_first) = list; }
        FrameList* Pop() { return std::exchange(m_first, std::exchange(m_second, nullptr)); }

    private:
        FrameList* m_first = nullptr;
        FrameList* m_second = nullptr;
    };

    template <void (Display::*Handler)()>
    static void Dispatch()
    {
        (s_instance->*Handler)();
    }

    void InstallHandlers();
    void RemoveHandlers();
    void BuildSetupPacket();
    bool IsBusy() const { return m_vifBusy || m_gifBusy; }
    void StopAndWait();

    void OnVerticalBlank();
    void OnMissedVerticalBlank();
    void OnVifDone();
    void OnGifDone();
    void OnVifInterrupt();

    static inline Display* s_instance = nullptr;

    std::unique_ptr<FrameList> m_lists[kListCount];
    FrameList* m_shown = nullptr;
    ListQueue m_free;
    ListQueue m_ready;

    /// Every list starts with this: it copies the last picture from the back buffer to the screen.
    RenderBlock<host::Qword[]> m_setupPacket;
    host::Qword* m_firstCopyStrip = nullptr;
    ColourLevels m_tint;

    bool m_stopped = false;
    bool m_vifBusy = false;
    bool m_gifBusy = false;
    int m_missedCount = 0;
};

}  // namespace qelRender
