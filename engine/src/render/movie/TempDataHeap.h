#pragma once

#include "core/memory/Heap.h"

// "TempData": a stretch of the main heap that is set aside at start-up, so that a movie finds its
// buffers however full the rest has become.

namespace qelMovie {

/// Null when the main heap cannot spare the block.
HeapAllocator* CreateTempDataHeap();
/// Nothing when there is none.
void DestroyTempDataHeap();

}  // namespace qelMovie
