#pragma once

#include "files/resource/ResourceInput.h"

namespace qelResource {

/// The condition for a loop over a sequence of chunks, which may end in the padding of the last.
inline bool HasAnotherChunk(ResourceInput& input)
{
    input.Align(ChunkHeader::kAlignment);
    return input.HasMore();
}

}  // namespace qelResource
