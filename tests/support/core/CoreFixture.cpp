/*
 * Starts the platform, scheduler and time groups, and ends them in the reverse order once all
 * tasks are stopped. Frames are run by hand.
 */
#include "tests/support/core/CoreFixture.h"

#include "platform/kernel/Clock.h"

namespace support {

CoreFixture::CoreFixture()
{
    CreatePlatform();
    PS2Platform::Get().InitDevices();
    StartScheduler();
    CreateTimeGroups();
}

CoreFixture::~CoreFixture()
{
    Scheduler::Get().StopAll();
    DestroyTimeGroups();
    StopScheduler();
    host::PadEnd();
    DestroyPlatform();
    for (int port = 0; port < host::kPadPortCount; ++port) {
        host::SetPadInput(port, host::kNoPad);
    }
}

void CoreFixture::RunFrame(float seconds)
{
    const host::Cycles end = host::GetCycles() + host::Cycles(seconds * host::kCyclesPerSecond);
    Scheduler::Get().Update(seconds);
    Scheduler::Get().PostUpdate();
    // Waits only for what the tasks left of the frame: nothing, if they already took longer.
    host::WaitCycles(end - std::min(end, host::GetCycles()));
}

void CoreFixture::RunFrames(int count, float seconds)
{
    for (int frame = 0; frame < count; ++frame) {
        RunFrame(seconds);
    }
}

}  // namespace support
