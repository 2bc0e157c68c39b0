#pragma once

#include "tests/support/files/ArchiveWriter.h"
#include "tests/support/script/ScriptAssembler.h"

namespace sample {
using namespace support;

/// The bundles of both regions, and those of their cells.
void AddRegions(ArchiveWriter& archive, const ScriptAssembler& scripts);

}  // namespace sample
