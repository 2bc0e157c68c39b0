#pragma once

#include "core/memory/Heap.h"
#include "core/text/String.h"
#include "files/DataStream.h"

namespace qelMovie {

/// Plays an open stream to its end, until the player skips it, or until the program is asked to
/// quit. The render device must be suspended and the sound system silent.
///
/// Returns the buttons that were down at the end, or 0 when the heap lacks the buffers. A file
/// that turns out to be cut short gets a line that gives its `path`.
uint16_t RunMovie(DataStream& stream, HeapAllocator& heap, int audioChannel, const String& path);

}  // namespace qelMovie
