#pragma once

#include "core/Namespaces.h"
#include "platform/storage/IoMemory.h"

// The client of the I/O processor's memory server.

namespace qelSound {

/// With `reserve`, takes for good whatever memory a development machine has over the console's.
void IOPMEM_Init(bool reserve);

/// 0 on failure.
host::IoAddress IOPMEM_Malloc(uint32_t size);
void IOPMEM_Free(host::IoAddress address);

}  // namespace qelSound
