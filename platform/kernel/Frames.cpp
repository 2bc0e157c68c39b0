#include "platform/kernel/Frames.h"

#include "platform/kernel/Process.h"

namespace host {
namespace {

uint64_t g_frameNumber = 0;
uint64_t g_frameLimit = 0;

}  // namespace

void CountFrame()
{
    if (++g_frameNumber == g_frameLimit) {
        RequestQuit();
    }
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
