#pragma once

#include "core/Namespaces.h"

#include <cstdint>
#include <memory>

namespace qelFile {

struct SectorBufferDeleter {
    void operator()(uint8_t* bytes) const;
};

/// A sector-aligned block of the main heap, for a device to transfer into.
using SectorBuffer = std::unique_ptr<uint8_t[], SectorBufferDeleter>;

/// Null when memory is out.
SectorBuffer AllocSectorBuffer(int32_t size);

}  // namespace qelFile
