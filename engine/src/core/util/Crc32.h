#pragma once

#include "core/Namespaces.h"

#include <cstddef>
#include <cstdint>

namespace qelSys {

/// The CRC-32/BZIP2 checksum: most significant bit first, unlike the more common CRC-32.
uint32_t Crc32(const void* data, size_t length);

}  // namespace qelSys
