/*
 * Wraps the host's calls for I/O memory and traces their failures. `IOPMEM_Init` binds the server
 * first and only then allocates.
 */
#include "qelSound/driver/IopMemory.h"

#include "platform/sound/MemoryServer.h"
#include "qelSound/SoundDebug.h"

namespace qelSound {
namespace {

constexpr uint32_t kDevelopmentExtraMemory = 6 << 20;

}  // namespace

void IOPMEM_Init(bool reserve)
{
    SoundDebugPrint("IOPMEM_Init\n");
    if (!host::BindIoMemoryServer()) {
        SoundDebugPrint("Failed to bind IMEMMAN\n");
        StopUnbound();
    }
    SoundDebugPrint("IMEMMAN binding finished!\n");
    // Printed before the reservation, so the free sizes still include those 6 MB.
    SoundDebugPrint("IOP MEMORY: MemSize=%d MaxFreeMemSize=%d TotalFreeMemSize=%d\n",
                    host::kIoMemorySize, host::GetLargestFreeIoBlock(), host::GetFreeIoMemory());
    if (reserve) {
        SoundDebugPrint("IMEMMAN: Allocating 6MB to simulate 2MB IOP space on TOOLs...");
        // The address is dropped, so the block stays taken. A failure is not fatal:
        // `IOPMEM_Malloc` has printed its message, and start-up goes on.
        if (IOPMEM_Malloc(kDevelopmentExtraMemory) != 0) {
            SoundDebugPrint("SUCCEEDED\n");
        }
    }
}

host::IoAddress IOPMEM_Malloc(uint32_t size)
{
    const host::IoAddress address = host::AllocIoMemory(size);
    if (address == 0) {
        SoundDebugPrint("IOPMEMMAN_MALLOC failed! (%x)\n", size);
    }
    return address;
}

void IOPMEM_Free(host::IoAddress address)
{
    SoundDebugPrint("IOPMEM_Free %x\n", address);
    if (!host::FreeIoMemory(address)) {
        SoundDebugPrint("IOPMEMMAN_FREE call failed\n");
    }
}

}  // namespace qelSound
