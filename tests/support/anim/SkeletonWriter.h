#pragma once

#include "anim/Skeleton.h"
#include "tests/support/files/ChunkWriter.h"

namespace support {

struct JointSpec {
    uint16_t id = 0;
    int32_t parent = -1;  ///< An index.
    Vec4 pivot;
    uint16_t attributes = 0;
};

/// The payload of a "modlskel" chunk.
void WriteJoints(ChunkWriter& out, std::span<const JointSpec> joints);

/// Writes the joints and reads them back.
std::unique_ptr<Skeleton> MakeSkeleton(const std::vector<JointSpec>& joints);

}  // namespace support
