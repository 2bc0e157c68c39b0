/*
 * Parses a chunk's 16-byte header from the stream: alignment padding, 8 tag bytes, size, version.
 */
#include "files/resource/ChunkHeader.h"

#include "files/resource/ResourceInput.h"

namespace qelResource {

void ChunkHeader::Read(ResourceInput& input)
{
    input.Align(kAlignment);
    tag = {};
    input.Read(tag.chars.data(), ChunkTag::kLength);
    size = input.ReadS32();
    version = input.ReadS32();
}

}  // namespace qelResource
