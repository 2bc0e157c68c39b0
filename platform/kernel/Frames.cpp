/*
 * Counts the game's frames and, as each one ends, checks the limit and then calls the listeners,
 * so a quit requested by either is seen in the same call.
 */
#include "platform/kernel/Frames.h"

#include "platform/kernel/Process.h"

#include <utility>

namespace host {
namespace {

uint64_t g_frameNumber = 0;
uint64_t g_frameLimit = 0;
FrameListener g_frameListener = nullptr;
FrameListener g_lastFrameListener = nullptr;

}  // namespace

void CountFrame()
{
    // Only equality counts: a limit of 3 requests the quit on the third call.
    if (++g_frameNumber == g_frameLimit) {
        RequestQuit();
    }
    if (g_frameListener) {
        g_frameListener();
    }
    if (g_lastFrameListener && IsQuitRequested()) {
        std::exchange(g_lastFrameListener, nullptr)();
    }
}

void SetFrameListener(FrameListener listener)
{
    g_frameListener = listener;
}

void SetLastFrameListener(FrameListener listener)
{
    g_lastFrameListener = listener;
}

uint64_t GetFrameNumber()
{
    return g_frameNumber;
}

void SetFrameLimit(uint64_t frames)
{
    g_frameLimit = frames;
}

}  // namespace host
