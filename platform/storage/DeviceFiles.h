#pragma once

#include "platform/storage/FileIo.h"
#include "platform/storage/HostDescriptor.h"

#include <optional>
#include <string_view>

// How the file services get from a device path to a file of the disc or host folder.

namespace host {

/// Names match in any case and by their 8.3 form. Neither ".." nor a link leads out of the folder.
HostDescriptor OpenDeviceFile(std::string_view devicePath, uint32_t flags = kOpenRead);

/// A read that suffers the faults which tests have asked for. -1 on failure.
int32_t ReadDeviceFile(const HostDescriptor& file, int32_t offset, void* buffer, int32_t size);

/// Where a seek leads; nothing when that is not a position.
std::optional<int32_t> ResolveSeek(int32_t position, int32_t size, int32_t offset,
                                   SeekOrigin origin);

}  // namespace host
