#pragma once

#include "platform/kernel/IoProcessor.h"
#include "platform/storage/IoMemory.h"

namespace host {

/// The I/O memory server's two calls are `AllocIoMemory` and `FreeIoMemory`. False while its module
/// has not been loaded.
inline bool BindIoMemoryServer()
{
    return IsIoModuleLoaded("IOPMEM.IRX");
}

}  // namespace host
